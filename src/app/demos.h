// SPDX-License-Identifier: MIT
// The demonstration and test reports of the main form: automatic paging, the millimetre header and
// footer test, the printing-event messages, the page-logo handler and the legal-size check box.
#pragma once

#include "app/report.h"
#include <vantrel/print/print_object.h>

#include <QString>

namespace vantrel {

// The body of the automatic-paging demonstration: three pages, run by RunReport after SetPageDefaults.
void AutoPagingDemo(TKpPrintObject& prn, const TAppSettings& settings);

// The body of the millimetre test, run by MillimetreTest inside an open run: a one-page report whose page
// set-up is given in millimetres. Leaves Measurement at millimetres.
void MillimetrePage(TKpPrintObject& prn, const TAppSettings& settings);

// The texts of the two printing-event messages.
QString BeforePrintText();
QString AfterPrintText();

// BeforePrint and AfterPrint handlers: each shows its message through the print object's platform.
void PrnBeforePrint(TKpPrintObject* sender);
void PrnAfterPrint(TKpPrintObject* sender);

// Places image a quarter inch from the top left corner at its natural size.
void PrnNewPage(TKpPrintObject& prn, const TImage& image);

// The small 200 x 40 bitmap the form keeps for PrnNewPage.
TImage DemoImage1();

// The legal-size check box: ticked selects legal paper, unticked letter.
void LegalSizeClick(TKpPrintObject& prn, bool checked);

} // namespace vantrel
