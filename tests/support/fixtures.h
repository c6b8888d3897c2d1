// SPDX-License-Identifier: MIT
// Shared test helpers: a print object on a fresh test platform, and readable views of recorded pages.
#pragma once

#include "platform/test/test_platform.h"
#include <vantrel/print/print_object.h>

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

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

// The command at `position` (counted from 1) of a page, as the kind the test knows it to be.
template <class C> const C& At(const TKpPageList& page, int position) {
    return static_cast<const C&>(*page.Get(position));
}

// The texts written on a page, in recorded order.
inline QStringList TextsOn(const TKpPageList& page) {
    QStringList texts;
    for (const auto& command : page.Commands())
        if (command->Command() == commText) texts << static_cast<const TKpText&>(*command).Text();
    return texts;
}

// A text written on a page and where it was recorded, in the run's unit.
struct Written {
    QString Text;
    float X;
    float Y;
};

// The texts written on a page with their places, in recorded order.
inline std::vector<Written> WrittenOn(const TKpPageList& page) {
    std::vector<Written> texts;
    for (const auto& command : page.Commands())
        if (command->Command() == commText) {
            const auto& text = static_cast<const TKpText&>(*command);
            texts.push_back({text.Text(), text.X(), text.Y()});
        }
    return texts;
}

// The lines of a test platform's log that record the draw call `name`, in order.
inline QStringList Calls(const QStringList& log, const QString& name) {
    QStringList found;
    for (const QString& line : log)
        if (line.startsWith(name + QLatin1Char(' '))) found << line;
    return found;
}

// The print job's own steps in a log: begin, new pages, end, abort (not the settings changes).
inline QStringList JobLog(const QStringList& log) {
    static const QRegularExpression job(QStringLiteral("^Printer\\.(BeginDoc|NewPage|EndDoc|Abort)"));
    return log.filter(job);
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
    // Starts a direct run on a caller's canvas of `ppi` pixels per inch that logs what it draws into Log().
    TTestCanvas& StartDirect(int ppi = 96) { return StartDirectRun(ppi, {}); }
    // The same with the margins set to a sheet of widthInches by 11 inches (816 x 1056 pixels on Letter
    // at 96 ppi) before the log starts.
    TTestCanvas& StartDirectOnSheet(int ppi = 96, float widthInches = 8.5f) {
        return StartDirectRun(ppi, [&] { prn->SetMargins(0.0f, 11.0f, 0.0f, widthInches); });
    }
    const TKpPageList& Page(int number) const { return *prn->ReportPages()->Get(number); }
    TTestPlatform& Platform() { return *platform; }
    QStringList& Log() { return platform->Log->Lines; }

    TTestPlatformScope platform;
    std::unique_ptr<TKpPrintObject> prn;
    std::unique_ptr<TTestCanvas> direct; // the canvas of a direct run

private:
    TTestCanvas& StartDirectRun(int ppi, const std::function<void()>& setUp) {
        direct = std::make_unique<TTestCanvas>(ppi, ppi, Platform().Log);
        prn->SetPrinterCanvas(direct.get());
        prn->Start();
        if (setUp) setUp();
        Log().clear();
        return *direct;
    }
};

} // namespace vantrel::testing
