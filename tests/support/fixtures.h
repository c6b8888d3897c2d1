// Shared test helpers: a print object on a fresh test platform, and readable views of recorded pages.
#pragma once

#include "platform/test/test_platform.h"
#include <vantrel/print/print_object.h>

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vantrel::testing {

// The kinds of a page's commands, by name, in recorded order.
inline QStringList KindNames(const TKpPageList& page) {
    QStringList names;
    for (const auto& command : page.Commands())
        names << QString::fromLatin1(CommandName(command->Command()));
    return names;
}

// The commands recorded on a page from position `from` (counted from 1) to its end.
inline QStringList KindNamesFrom(const TKpPageList& page, int from) {
    return KindNames(page).mid(from - 1);
}

// The texts a test canvas's log shows drawn, in order.
inline QStringList TextsDrawn(const QStringList& log) {
    static const QRegularExpression textOut(QStringLiteral("^TextOut \\S+ '(.*)' font="));
    QStringList texts;
    for (const QString& line : log)
        if (const auto match = textOut.match(line); match.hasMatch()) texts << match.captured(1);
    return texts;
}

// A print object on its own test platform. Progress windows are off unless a test turns them on.
class PrintFixture : public ::testing::Test {
protected:
    PrintFixture() : prn(std::make_unique<TKpPrintObject>(&*platform)) { prn->ShowProgress = false; }

    // Starts a recorded run and returns the number of commands Start left on page 1.
    int StartRecording() {
        prn->Start();
        return Page(1).Count();
    }
    const TKpPageList& Page(int number) const { return *prn->ReportPages()->Get(number); }
    TTestPlatform& Platform() { return *platform; }
    QStringList& Log() { return platform->Log->Lines; }

    TTestPlatformScope platform;
    std::unique_ptr<TKpPrintObject> prn;
};

} // namespace vantrel::testing
