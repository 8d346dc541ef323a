// The command line: the run's options, the option predicate every other part
// asks, and the raw start values of -y, -t, -d and -m.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/error.hpp"
#include "model/options.hpp"

namespace zor {

// A number option's value: absent when the option is not given; otherwise the
// reading of the text after its letter, which may be no number.
using NumberArg = std::optional<std::optional<std::int64_t>>;

namespace cmdline_detail {
class Examiner;
}

// The run's options. Nothing is examined when the value is made: the
// arguments are examined as far as the questions asked need them, and a fault
// in them surfaces as a ZorError with its bare message at the first question
// that reaches it. Copies share one examination.
class CmdOptions {
public:
    explicit CmdOptions(std::shared_ptr<cmdline_detail::Examiner> ex);

    // The option predicate. Asking reaches the arguments from the left until
    // one of them settles the option asked (nothing settles Disabled or
    // Enabled, so those questions examine the whole command line).
    IsSet isSet;

    // The value fields examine the whole command line first.
    // The first script argument (an empty one included), or empty.
    const std::string& scriptArg() const;
    const NumberArg& yearArg() const;
    // The text after -t, unchanged (possibly empty); absent without -t.
    const std::optional<std::string>& termArg() const;
    const NumberArg& durationArg() const;
    const NumberArg& minCreditArg() const;

private:
    std::shared_ptr<cmdline_detail::Examiner> ex_;
};

// The run's options from the arguments (program name not among them) and the
// definition's two feature flags. Reads and writes nothing, raises nothing.
CmdOptions getopts(std::vector<std::string> args, bool advancedEnabled, bool advancedDisabled);

}  // namespace zor
