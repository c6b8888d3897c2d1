// SPDX-License-Identifier: MIT
// Structure tags' helpers and the rule for the addresses links may lead to.
#include <vantrel/platform/tagging.h>

#include <algorithm>

namespace vantrel {

namespace {

// Longer addresses are no address a report links to; readers and browsers cut them anyway.
constexpr qsizetype kMaxUrlLength = 4096;

} // namespace

TStructTag TStructTag::Heading(int level) {
    static constexpr TStructRole kLevels[] = {TStructRole::H1, TStructRole::H2, TStructRole::H3,
                                              TStructRole::H4, TStructRole::H5, TStructRole::H6};
    TStructTag tag;
    tag.Role = kLevels[std::clamp(level, 1, 6) - 1];
    return tag;
}

const char* StructRoleName(TStructRole role) {
    switch (role) {
    case TStructRole::Document:
        return "Document";
    case TStructRole::P:
        return "P";
    case TStructRole::H1:
        return "H1";
    case TStructRole::H2:
        return "H2";
    case TStructRole::H3:
        return "H3";
    case TStructRole::H4:
        return "H4";
    case TStructRole::H5:
        return "H5";
    case TStructRole::H6:
        return "H6";
    case TStructRole::Table:
        return "Table";
    case TStructRole::TR:
        return "TR";
    case TStructRole::TH:
        return "TH";
    case TStructRole::TD:
        return "TD";
    case TStructRole::Figure:
        return "Figure";
    case TStructRole::Link:
        return "Link";
    }
    return "?";
}

QUrl SafeLinkUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxUrlLength) return {};
    // Control characters have no place in an address, and some readers act on them.
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
            return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
        }))
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // A user name in an address is mostly there to mislead ("https://bank.example@elsewhere"), and
        // a password in it would be a secret in the clear.
        if (url.host().isEmpty() || !url.userInfo().isEmpty()) return {};
        return url;
    }
    if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty() || !url.host().isEmpty()) return {};
        return url;
    }
    return {};
}

} // namespace vantrel
