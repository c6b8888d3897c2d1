// SPDX-License-Identifier: MIT
// Fuzz target: the batch's list on arbitrary bytes. The CSV reader gives the same records whatever
// pieces it reads the text in, and the list's loans are checked rows with safe file names, in order.
#include "app/batch.h"
#include "app/csv_reader.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_batch_list: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the piece size; the rest is the list.
    const qint64 chunk = 1 + data[0] % 7;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const vantrel::TCsvRead whole = vantrel::ReadCsv(text);
    const vantrel::TCsvRead pieces = vantrel::ReadCsv(text, chunk);
    if (whole.Error != pieces.Error) Fail("the pieces change whether the text can be read");
    if (whole.Records.size() != pieces.Records.size()) Fail("the pieces change the records");
    int line = 0;
    for (qsizetype i = 0; i < whole.Records.size(); ++i) {
        const vantrel::TCsvRecord& a = whole.Records[i];
        const vantrel::TCsvRecord& b = pieces.Records[i];
        if (a.Fields != b.Fields || a.Line != b.Line || a.Error != b.Error)
            Fail("the pieces change a record");
        if (a.Line <= line) Fail("records do not start on later lines");
        line = a.Line;
    }

    const vantrel::TBatchList list = vantrel::ReadBatchList(text);
    int row = -1;
    for (const vantrel::TBatchLoan& loan : list.Loans) {
        if (loan.Row <= row) Fail("loans out of order");
        row = loan.Row;
        const QString& stem = loan.FileStem;
        if (stem.isEmpty() || stem.startsWith(u'.') || stem.contains(u'/') || stem.contains(u'\\') ||
            stem.contains(QLatin1String("..")))
            Fail("a file name that is not safe");
        if (loan.Term < 1 || !loan.Date.isValid()) Fail("a loan with values its checks refuse");
    }
    return 0;
}
