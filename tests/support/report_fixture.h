// SPDX-License-Identifier: MIT
// A report run of the application on the test platform: the settings and hooks it runs with, the rows
// it wrote, and the order in which the form came forward, the preview showed and messages appeared.
#pragma once

#include "app/report_run.h"
#include "support/fixtures.h"

#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace vantrel::testing {

class ReportRunFixture : public PrintFixture {
protected:
    ReportRunFixture() {
        ApplyStoredProperties(*prn);
        hooks.LogoDirectory = logoDir.path();
        hooks.RowWritten = [this](const TScheduleRowText& row) { rows.push_back(row); };
        hooks.ShowMainForm = [this] { Log() << QStringLiteral("Form.Forward"); };
    }

    bool Run(const TLoanFields& fields, int kind = kReportAmortization) {
        settings.ReportKind = kind;
        return RunReport(*prn, settings, fields, hooks);
    }

    QStringList Events() {
        QStringList events;
        for (const QString& line : Log()) {
            if (line.startsWith(QStringLiteral("Preview.ShowModal"))) events << QStringLiteral("preview");
            if (line == QStringLiteral("Form.Forward")) events << QStringLiteral("form forward");
            if (line.startsWith(QStringLiteral("Message "))) events << QStringLiteral("message");
        }
        return events;
    }

    // Nothing of the run is left: no store, preview or progress window, active flag or open job.
    void ExpectNothingOpen() {
        EXPECT_FALSE(prn->PrintingStatus());
        EXPECT_EQ(prn->ReportPages(), nullptr);
        EXPECT_EQ(prn->PreviewWindow(), nullptr);
        EXPECT_EQ(Platform().LivePreview, nullptr);
        EXPECT_EQ(Platform().LiveProgress, nullptr);
        EXPECT_EQ(ActivePrintObject, nullptr);
        EXPECT_FALSE(Platform().TestPrinter.Printing());
    }

    QTemporaryDir logoDir;
    TAppSettings settings;
    TReportHooks hooks;
    std::vector<TScheduleRowText> rows;
};

} // namespace vantrel::testing
