// The command-line parser: the examination behind the option predicate and the raw start values.
#include "driver/cmdline.hpp"

#include <array>

#include "model/intread.hpp"

namespace zor {

namespace cmdline_detail {

namespace {

// A separator passes the unknown test and does nothing else: arguments after "--" are classified
// just like those before it.
enum class Kind { Script, Separator, Flag, Value, Unknown };

// A default Arg is the unknown one, so an empty return from classify refuses the argument.
struct Arg {
    Kind kind = Kind::Unknown;
    char letter = 0;  // Flag and Value
};

// Enumerator values index answers_, so each must stay below this count; raise it when adding an
// option.
constexpr std::size_t kOptionCount = 10;
std::size_t index(Options o) { return static_cast<std::size_t>(o); }

}  // namespace

// The deferred examination of one command line. Reaching an argument tests
// whether it is unknown or refused; reaching a script argument or a value
// option first reaches every argument to its right and then makes its own
// repeat test, so the leftmost unknown argument wins over any repeat, and of
// the repeats the one of the rightmost argument that has one.
class Examiner {
public:
    // args_ is declared before reached_ and so is initialised first; reached_ takes its size from
    // the member, as the parameter has been moved from by then.
    Examiner(std::vector<std::string> args, bool enabled, bool disabled)
        : args_(std::move(args)), enabled_(enabled), disabled_(disabled), reached_(args_.size(), false) {}

    // Stops at the first argument that settles o, so faults further right stay unseen: with "-c
    // -zz", asking for Windows gives false, while asking for Help goes on to "-zz" and throws.
    // With no settling argument, finish supplies the answer, and later questions read the table.
    bool isSet(Options o) {
        if (complete_) return answers_[index(o)];
        for (std::size_t i = 0; i < args_.size(); ++i) {
            reach(i);
            if (auto v = settles(i, o)) return *v;
        }
        finish();
        return answers_[index(o)];
    }

    // The references returned by these accessors point into this object and last as long as some
    // CmdOptions, or a copy of its isSet, keeps it alive.
    const std::string& scriptArg() { return examined().script_; }
    const NumberArg& yearArg() { return examined().year_; }
    const std::optional<std::string>& termArg() { return examined().term_; }
    const NumberArg& durationArg() { return examined().duration_; }
    const NumberArg& minCreditArg() { return examined().minCredit_; }

private:
    // Flags must be exactly two characters, so "-wx" is unknown, as are "-" alone and "--x". Value
    // options take any tail, even none: "-t" is a value with empty text. The letters g, i, l, p
    // and u need enabled_; d and m are refused under disabled_.
    Arg classify(const std::string& a) const {
        if (a.empty() || a[0] != '-') return {Kind::Script, 0};
        if (a == "--") return {Kind::Separator, 0};
        if (a.size() < 2) return {};
        const char l = a[1];
        switch (l) {
            case 'c': case 'h': case 'v': case 'w':
                return a.size() == 2 ? Arg{Kind::Flag, l} : Arg{};
            case 'g': case 'i': case 'l': case 'p': case 'u':
                return a.size() == 2 && enabled_ ? Arg{Kind::Flag, l} : Arg{};
            case 't': case 'y':
                return {Kind::Value, l};
            case 'd': case 'm':
                return disabled_ ? Arg{} : Arg{Kind::Value, l};
            default:
                return {};
        }
    }

    // Keeps the message before throwing, so that reach can raise the same fault again at later
    // questions.
    [[noreturn]] void fault(std::string message) {
        fault_ = std::move(message);
        throw ZorError(*fault_);
    }

    void testUnknown(std::size_t i) {
        reached_[i] = true;
        if (classify(args_[i]).kind == Kind::Unknown)
            fault("unknown option in command line arguments: " + args_[i]);
    }

    void testRepeat(std::size_t i) {
        const Arg a = classify(args_[i]);
        if (a.kind == Kind::Script) {
            // Only the nearest script argument to the right counts, and an empty one is no repeat:
            // "a" then "" passes, while "" then "a" is a fault. Later pairs are caught by their
            // own left member's test.
            for (std::size_t j = i + 1; j < args_.size(); ++j) {
                if (classify(args_[j]).kind != Kind::Script) continue;
                if (!args_[j].empty()) fault("duplicate schema file name in command line arguments");
                break;
            }
        } else if (a.kind == Kind::Value) {
            for (std::size_t j = i + 1; j < args_.size(); ++j) {
                const Arg b = classify(args_[j]);
                if (b.kind != Kind::Value || b.letter != a.letter) continue;
                // The cases need no break because fault never returns; the default is 'y', the one
                // value letter left.
                switch (a.letter) {
                    case 'd': fault("duplicate maximum duration option in command line arguments");
                    case 'm': fault("duplicate minimum term credit option in command line arguments");
                    case 't': fault("duplicate start semester/term option in command line arguments");
                    default: fault("duplicate start year option in command line arguments");
                }
            }
        }
    }

    // Reaching is idempotent. An argument is unreached only when everything
    // to its right is unreached too: the scan from the left reaches a prefix,
    // and a script or value argument reaches the whole rest at once.
    void reach(std::size_t i) {
        // Must come before the reached_ test: arguments are marked before they are tested, so
        // after a fault they would otherwise look examined and the question would get an answer.
        if (fault_) throw ZorError(*fault_);
        if (reached_[i]) return;
        const Kind k = classify(args_[i]).kind;
        if (k != Kind::Script && k != Kind::Value) {
            testUnknown(i);
            return;
        }
        // Two full passes, unknowns first: "a b -q" reports "-q", not the second script name. In
        // "a b -y1 -y2" the repeat tests run from the right, so "-y1" reports the duplicate year
        // before "a" is tested.
        for (std::size_t j = i; j < args_.size(); ++j) testUnknown(j);
        // Nested reaching makes the rightmost repeat test first.
        for (std::size_t j = args_.size(); j-- > i;) testRepeat(j);
    }

    // The answer to o when argument i settles it.
    std::optional<bool> settles(std::size_t i, Options o) const {
        const Arg a = classify(args_[i]);
        if (a.kind != Kind::Flag) return std::nullopt;
        switch (o) {
            case Options::Windows:
                if (a.letter == 'c' || a.letter == 'g') return false;
                if (a.letter == 'w') return true;
                return std::nullopt;
            case Options::Debug: return a.letter == 'g' ? std::optional<bool>(true) : std::nullopt;
            case Options::Help: return a.letter == 'h' ? std::optional<bool>(true) : std::nullopt;
            case Options::InfoOnly: return a.letter == 'i' ? std::optional<bool>(true) : std::nullopt;
            case Options::Longests: return a.letter == 'l' ? std::optional<bool>(true) : std::nullopt;
            case Options::PowerUser: return a.letter == 'p' ? std::optional<bool>(true) : std::nullopt;
            case Options::Unspec: return a.letter == 'u' ? std::optional<bool>(true) : std::nullopt;
            case Options::Verbose: return a.letter == 'v' ? std::optional<bool>(true) : std::nullopt;
            default: return std::nullopt;
        }
    }

    // Reaches everything, then fills in every answer and value.
    void finish() {
        if (complete_) return;
        // A fault here leaves complete_ false and the answers untouched, so no half-filled table
        // is ever read.
        for (std::size_t i = 0; i < args_.size(); ++i) reach(i);
        answers_.fill(false);
        answers_[index(Options::Disabled)] = disabled_;
        answers_[index(Options::Enabled)] = enabled_;
        std::optional<bool> windows;
        bool scriptSeen = false;
        for (std::size_t i = 0; i < args_.size(); ++i) {
            const Arg a = classify(args_[i]);
            if (a.kind == Kind::Script && !scriptSeen) {
                script_ = args_[i];
                scriptSeen = true;
            } else if (a.kind == Kind::Flag) {
                for (std::size_t k = 0; k < kOptionCount; ++k) {
                    const auto o = static_cast<Options>(k);
                    // The test below asks only whether there is an answer, not which. That suits
                    // options that flags can only turn on, but "-c" settles Windows as false and
                    // would be recorded as true.
                    if (o == Options::Windows) continue;
                    if (settles(i, o)) answers_[k] = true;
                }
                // The leftmost of c, g and w decides, matching the early return in isSet: "-w -c"
                // gives true.
                if (!windows) windows = settles(i, Options::Windows);
            } else if (a.kind == Kind::Value) {
                const std::string text = args_[i].substr(2);
                // Each letter occurs at most once by now, since reach has refused repeats, so no
                // assignment overwrites an earlier one.
                switch (a.letter) {
                    case 't': term_ = text; break;
                    case 'y': year_ = readAnswerInt(text); break;
                    case 'd': duration_ = readAnswerInt(text); break;
                    default: minCredit_ = readAnswerInt(text); break;
                }
            }
        }
        // Without c, g or w, Windows is on; the other flag options default to off.
        answers_[index(Options::Windows)] = windows.value_or(true);
        complete_ = true;
    }

    Examiner& examined() {
        finish();
        return *this;
    }

    std::vector<std::string> args_;
    bool enabled_;
    bool disabled_;
    std::vector<bool> reached_;
    std::optional<std::string> fault_;
    bool complete_ = false;
    std::array<bool, kOptionCount> answers_{};
    std::string script_;
    NumberArg year_, duration_, minCredit_;
    std::optional<std::string> term_;
};

}  // namespace cmdline_detail

// isSet is declared before ex_, so the lambda copies the pointer before it is moved; the reverse
// order would capture a null one.
CmdOptions::CmdOptions(std::shared_ptr<cmdline_detail::Examiner> ex)
    : isSet([ex](Options o) { return ex->isSet(o); }), ex_(std::move(ex)) {}

const std::string& CmdOptions::scriptArg() const { return ex_->scriptArg(); }
const NumberArg& CmdOptions::yearArg() const { return ex_->yearArg(); }
const std::optional<std::string>& CmdOptions::termArg() const { return ex_->termArg(); }
const NumberArg& CmdOptions::durationArg() const { return ex_->durationArg(); }
const NumberArg& CmdOptions::minCreditArg() const { return ex_->minCreditArg(); }

// Only stores the arguments; faults wait for the first question.
CmdOptions getopts(std::vector<std::string> args, bool advancedEnabled, bool advancedDisabled) {
    return CmdOptions(std::make_shared<cmdline_detail::Examiner>(std::move(args), advancedEnabled, advancedDisabled));
}

}  // namespace zor
