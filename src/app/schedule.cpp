// SPDX-License-Identifier: MIT
// The amortization schedule: x87 extended intermediates rounded to float where the report stores.
#include "app/schedule.h"

#include <array>
#include <cmath>

namespace vantrel {

namespace {

constexpr std::array<const char16_t*, 5> kPeriodTexts = {u"Diario", u"Semanal", u"Quincenal", u"Mensual",
                                                         u"Anual"};

// Each value passes through here where the report holds it in a single-precision variable.
float Stored(long double v) {
    return static_cast<float>(v);
}

} // namespace

QString PeriodText(PaymentPeriod period) {
    return QString::fromUtf16(kPeriodTexts[static_cast<std::size_t>(period)]);
}

std::optional<PaymentPeriod> PeriodFromText(const QString& text) {
    for (std::size_t i = 0; i < kPeriodTexts.size(); ++i) {
        if (text == QStringView(kPeriodTexts[i])) return static_cast<PaymentPeriod>(i);
    }
    return std::nullopt;
}

QDate PaymentDate(const QDate& disbursement, PaymentPeriod period, int k) {
    switch (period) {
    case PaymentPeriod::Daily:
        return disbursement.addDays(k);
    case PaymentPeriod::Weekly:
        return disbursement.addDays(7LL * k);
    case PaymentPeriod::Fortnightly:
        return disbursement.addDays(15LL * k);
    case PaymentPeriod::Monthly:
        return disbursement.addMonths(k); // clamps to the last day of a shorter month
    case PaymentPeriod::Yearly:
        return disbursement.addMonths(12 * k);
    }
    return {};
}

std::vector<ScheduleRow> AmortizationSchedule(const ScheduleInput& input) {
    std::vector<ScheduleRow> rows;
    if (input.term <= 0) return rows;

    const long double n = input.term;
    const long double p = input.amount;
    const float r = Stored(input.interestPercent * 0.01L);
    const std::optional<PaymentPeriod> period = PeriodFromText(input.periodText);

    // The formula is 0/0 at a zero rate; the limit it tends to is the amount spread evenly.
    const float a =
        r == 0.0f ? Stored(p / n) : Stored(p * r / (1.0L - std::pow(1.0L + static_cast<long double>(r), -n)));

    float b = Stored(p);
    for (int k = 1; k <= input.term; ++k) {
        ScheduleRow row;
        row.number = k;
        if (period && input.disbursement.isValid()) row.date = PaymentDate(input.disbursement, *period, k);
        row.instalment = a;
        row.interest = Stored(static_cast<long double>(r) * b);
        row.capital = Stored(static_cast<long double>(a) - row.interest);
        b = Stored(static_cast<long double>(b) - row.capital);
        row.balance = b;
        rows.push_back(row);
    }
    return rows;
}

} // namespace vantrel
