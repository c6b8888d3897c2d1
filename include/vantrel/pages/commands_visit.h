// SPDX-License-Identifier: MIT
/// @file
/// The dispatch over command kinds, generated from the one list of kinds.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/commands.h>

#include <stdexcept>
#include <typeinfo>

namespace vantrel {

/// A command whose class does not carry its kind (a plain command stored under a data kind).
class VANTREL_EXPORT CommandClassError : public std::runtime_error {
public:
    /// "Invalid class typecast: " and the kind's name.
    explicit CommandClassError(CommandSet kind)
        : std::runtime_error(std::string("Invalid class typecast: ") + CommandName(kind)) {}
};

/// Throws CommandClassError when the command's class is not the one its kind requires.
template <class Visitor> bool VisitCommand(const TKpPrintCommand& command, Visitor&& visitor) {
    switch (command.Command()) {
#define VANTREL_VISIT_CASE(ord, name, cls)                                                                   \
    case name:                                                                                               \
        if constexpr (std::is_same_v<cls, TKpNoCommand>) {                                                   \
            return false;                                                                                    \
        } else {                                                                                             \
            if constexpr (!std::is_same_v<cls, TKpPrintCommand>) {                                           \
                if (typeid(command) != typeid(cls)) throw CommandClassError(name);                           \
            }                                                                                                \
            visitor(KindTag<name>{}, static_cast<const cls&>(command));                                      \
            return true;                                                                                     \
        }
        VANTREL_COMMAND_KINDS(VANTREL_VISIT_CASE)
#undef VANTREL_VISIT_CASE
    }
    return false;
}

} // namespace vantrel
