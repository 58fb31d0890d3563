/*
 * Turns the argument list into a CliOptions or a one-line refusal. ParseOptions walks the
 * arguments once and hands each option that takes a value to Parser::Apply, which checks it and
 * stores it. What depends on several options, such as the output mode, the star limit and the
 * default target, is settled after the walk, so the order of the options does not matter there.
 * DescribeRefusal then checks the finished settings as a whole. Raw user text enters a message
 * only through Quoted, which relies on PrintableText and Utf8SequenceLength.
 */
#include "cli/options.h"

#include "engine/rules.h"
#include "engine/run.h"
#include "engine/setting_ranges.h"
#include "numbers/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

constexpr std::int32_t kDefaultTargetStar = 10;

// Succeeds only when from_chars uses up the whole text, so 12x fails, and so does a number too
// large for T. Use value only after a true result: for 12x it already holds 12 when false is
// returned.
template <typename T>
bool ParseWhole(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// A setting's value is read as the window reads its field, so one text means one value everywhere; a minus sign
// is refused where no value may be negative ("-0" among them), as a bad value.
template <typename T>
bool ParseSetting(const std::string& text, SettingRange<T> range, T& value) {
    if (range.low >= 0 && number_text::HasMinusSign(text)) return false;
    std::optional<T> parsed;
    if constexpr (std::is_same_v<T, double>) {
        parsed = number_text::ParseDecimalNumber(text);
    } else {
        // Whole numbers are read at 64 bits and compared with the range before the cast. Cast
        // first, 4294967297 would wrap to 1 in a 32-bit setting and pass.
        const std::optional<std::int64_t> whole = number_text::ParseWholeNumber64(text);
        if (whole && *whole >= range.low && *whole <= range.high) parsed = static_cast<T>(*whole);
    }
    // For a double this is the only range check. The setting is written after it, so a refused
    // text leaves the old value in place.
    if (!parsed || !range.Holds(*parsed)) return false;
    value = *parsed;
    return true;
}

// Declared ahead because Quoted needs it to cut between characters.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Echoed arguments are cut to this many characters, "…" marking the cut: enough to see what was typed, while a file
// pasted as an argument does not flood the terminal.
constexpr std::size_t kEchoedCharacters = 64;

// Echoed text in quotes: what was typed, but never a control character a terminal would act on, and never more than
// kEchoedCharacters of it.
std::string Quoted(std::string_view text) {
    // Counts characters, not bytes, so the cut never falls inside a UTF-8 sequence; a byte that
    // starts no valid one counts as one character. The cut is made before escaping, so the echoed
    // text can be longer than the limit: 64 escape bytes print as 128 characters.
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < kEchoedCharacters; ++count) {
        const std::size_t length = Utf8SequenceLength(text, end);
        end += length > 0 ? length : 1;
    }
    std::string quoted = "'";
    quoted += PrintableText(text.substr(0, end));
    if (end < text.size()) quoted += "…";
    quoted += '\'';
    return quoted;
}

// The length of a well-formed UTF-8 sequence at `at` that encodes a printable character, or 0. The C1 controls
// (U+0080 to U+009F) count as not printable: some terminals act on them as on escape sequences.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Plain char may be signed, and then 0xC3 would be negative and miss every range below. The
    // caller must pass an `at` inside the text, since the first byte is read unchecked.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only start overlong forms, so the range begins at C2. ASCII bytes also end
    // at the return of 0, which is why callers handle them on their own.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to the last byte of the sequence. A character cut
    // off by the end of the text counts as invalid.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        // Each continuation byte has the form 10xxxxxx and adds six bits. C3 A9 starts with 3,
        // then 3 * 64 + 0x29 gives 0xE9.
        if ((byte(k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, so its first two entries are only padding. E0 80 AF decodes
    // to 0x2F, below the 0x800 that three bytes must reach, and is refused.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    // Two bytes encode 0x80 at the least by now, so this drops exactly the C1 controls.
    if (code <= 0x9F) return 0;
    return length;
}

// A bound of a range as the messages write it: 10, 4.5.
std::string BoundText(double bound) {
    // Without a format, to_chars writes the shortest text that reads back as the same double,
    // where std::to_string would give 10.000000. It adds no terminating zero, so the string is
    // built from the two pointers.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, bound);
    return std::string(text, result.ptr);
}

// Gives the same words that --kind accepts, so a refusal names the item as the user would type it.
std::string KindName(ItemKind kind) {
    return kind == ItemKind::Normal ? "normal" : "superior";
}

// The state of one parse: the options built so far and what was typed explicitly, which the values
// alone cannot tell. A repeated option overwrites the earlier value, except --budget, which
// collects.
struct Parser {
    CliOptions options;
    // Lets a superior item refuse a typed level of 100, yet replace an untyped level without a
    // message.
    bool levelGiven = false;
    // Stays false while the target is the default, which may then be lowered to the star limit.
    bool targetGiven = false;
    std::string error;

    // Returns false so that a check can store its message and fail in one statement. ParseOptions
    // reads error only when Apply has returned false.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // T is deduced from both the range and the setting, so the two must have the same type. The
    // message prints the range's own bounds and follows them when they change.
    template <typename T>
    bool WholeInRange(const std::string& name, const std::string& text, SettingRange<T> range, T& value) {
        if (!ParseSetting(text, range, value)) {
            return Fail("--" + name + ": " + Quoted(text) + " is not a whole number from " + std::to_string(range.low) +
                        " to " + std::to_string(range.high));
        }
        return true;
    }

    // Stores one option that takes a value. ParseOptions has already found the name in kOptions,
    // so there is no branch for an unknown one: a new entry with takesValue set needs a branch
    // here, or it would be accepted without effect.
    bool Apply(const std::string& name, const std::string& value) {
        using namespace setting_ranges;
        SimSettings& s = options.settings;
        if (name == "samples") {
            if (!WholeInRange(name, value, kSampleCount, s.sampleCount)) return false;
        } else if (name == "level") {
            if (!WholeInRange(name, value, kItemLevel, s.itemLevel)) return false;
            levelGiven = true;
        } else if (name == "starcatch") {
            // Not WholeInRange, whose message asks for a whole number; this setting takes
            // fractions such as 4.5.
            if (!ParseSetting(value, kStarCatchBonus, s.starCatchBonus)) {
                return Fail("--starcatch: " + Quoted(value) + " is not a number from " +
                            BoundText(kStarCatchBonus.low) + " to " + BoundText(kStarCatchBonus.high));
            }
        } else if (name == "start") {
            // The item's own limit is checked once its level and kind are known.
            if (!WholeInRange(name, value, kAnyStar, s.startStar)) return false;
        } else if (name == "target") {
            if (!WholeInRange(name, value, kAnyStar, s.targetStar)) return false;
            targetGiven = true;
        } else if (name == "kind") {
            if (value == "normal") {
                s.itemKind = ItemKind::Normal;
            } else if (value == "superior") {
                s.itemKind = ItemKind::Superior;
            } else {
                return Fail("--kind: " + Quoted(value) + " is not one of normal, superior");
            }
        } else if (name == "event") {
            if (value == "none") {
                // Every branch sets both fields, so the last --event replaces the earlier one
                // completely: sale30 followed by 100 leaves no discount behind.
                s.eventDiscount = 0;
                s.event100 = false;
            } else if (value == "sale30") {
                s.eventDiscount = 30;
                s.event100 = false;
            } else if (value == "100") {
                s.eventDiscount = 0;
                s.event100 = true;
            } else {
                return Fail("--event: " + Quoted(value) + " is not one of none, sale30, 100");
            }
        } else if (name == "guard") {
            if (value == "none") {
                // The guard has no flag of its own: none is stored as star 100 in the field that
                // otherwise holds 12 or 15.
                s.firstGuardedStar = 100;
            } else if (value == "12" || value == "15") {
                s.firstGuardedStar = std::stoi(value);
            } else {
                return Fail("--guard: " + Quoted(value) + " is not one of none, 12, 15");
            }
        } else if (name == "mvp") {
            if (value != "0" && value != "3" && value != "5" && value != "10") {
                return Fail("--mvp: " + Quoted(value) + " is not one of 0, 3, 5, 10");
            }
            // std::stoi cannot throw here, because the text has just been matched against the four
            // allowed values.
            s.mvpDiscount = std::stoi(value);
        } else if (name == "budget") {
            // Read into a local first, so only an accepted amount joins the list. The shares are
            // printed in the order of this list.
            std::int64_t budget = 0;
            if (!WholeInRange(name, value, kBudget, budget)) return false;
            options.budgets.push_back(budget);
        } else if (name == "seed") {
            // Parsed at its own 32-bit width, so 4294967296 is refused instead of being cut to 0.
            std::uint32_t seed = 0;
            if (!ParseWhole(value, seed)) {
                return Fail("--seed: " + Quoted(value) + " is not a whole number from 0 to 4294967295");
            }
            options.seed = seed;
        }
        return true;
    }
};

struct OptionSpec {
    const char* name;
    // When true, a value is required, after '=' or as the next argument; when false, a value is an
    // error.
    bool takesValue;
};

// Every long name the command line accepts. The short -h and -V are turned into help and version
// before the lookup, so they have no entries. UsageText repeats these names by hand.
constexpr OptionSpec kOptions[] = {
    {"samples", true}, {"level", true},    {"starcatch", true},   {"start", true},    {"target", true},
    {"kind", true},    {"event", true},    {"guard", true},       {"mvp", true},      {"seed", true},
    {"pcroom", false}, {"csv", false},     {"cost-table", false}, {"stats", false},   {"quiet", false},
    {"help", false},   {"version", false}, {"exact", false},      {"compare", false}, {"budget", true},
};

// Compares whole names, so --samp is not taken for --samples. The pointer leads into the constant
// table and stays valid; null means unknown.
const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& known : kOptions) {
        if (name == known.name) return &known;
    }
    return nullptr;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    // Writes the high half of the byte, then the low half, so 0x07 becomes \x07 and the escape has
    // the same width for every byte.
    const auto escapeByte = [&](unsigned char byte) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Doubled so that a typed backslash followed by n shows as \\n and cannot be mistaken for
        // an escaped line break.
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
            ++i;
        } else if (byte == '\t') {
            shown += "\\t";
            ++i;
        } else if (byte == '\n') {
            shown += "\\n";
            ++i;
        } else if (byte == '\r') {
            shown += "\\r";
            ++i;
        } else if (byte == 0x1B) {
            shown += "\\e";
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
            shown.append(text.substr(i, length));
            i += length;
        } else {
            // Escapes this one byte and goes on with the next, so a broken sequence does not
            // swallow the text behind it: C3 41 shows as \xc3A. DEL and the control bytes without
            // a short escape end up here too.
            escapeByte(byte);
            ++i;
        }
    }
    return shown;
}

// Needs starLimit to be set already, since the messages print it as the upper bound. The first
// failed check gives the reason, and the target comes first: a start of 12 with a target of 10 is
// reported as a target below the start, though either could be changed.
std::string DescribeRefusal(const SimSettings& s) {
    using namespace setting_ranges;
    const std::string item = "a level-" + std::to_string(s.itemLevel) + " " + KindName(s.itemKind) + " item";
    if (s.targetStar < TargetStar(s).low) {
        return "the target star " + std::to_string(s.targetStar) + " is below the start star " +
               std::to_string(s.startStar);
    }
    if (s.targetStar > TargetStar(s).high) {
        return "the target star " + std::to_string(s.targetStar) + " is above the star limit " +
               std::to_string(s.starLimit) + " of " + item;
    }
    // Apply has already held typed values to this range and the next two. The checks still give a
    // reason for settings filled in some other way.
    if (!kSampleCount.Holds(s.sampleCount)) {
        return "the sample count must be from " + std::to_string(kSampleCount.low) + " to " +
               std::to_string(kSampleCount.high);
    }
    if (!kItemLevel.Holds(s.itemLevel)) {
        return "the item level must be from " + std::to_string(kItemLevel.low) + " to " +
               std::to_string(kItemLevel.high);
    }
    if (!kStarCatchBonus.Holds(s.starCatchBonus)) {
        return "the star-catch bonus must be from " + BoundText(kStarCatchBonus.low) + " to " +
               BoundText(kStarCatchBonus.high);
    }
    if (s.startStar < StartStar(s).low) return "the start star must be at least " + std::to_string(StartStar(s).low);
    if (s.startStar > StartStar(s).high) {
        return "the start star " + std::to_string(s.startStar) + " is above the star limit " +
               std::to_string(s.starLimit) + " of " + item;
    }
    // ValidateSettings has the last word. If it refuses what passed above, a general sentence is
    // returned, because ParseOptions takes an empty string as acceptance.
    return ValidateSettings(s) ? std::string() : "the settings are refused";
}

// Stops at the first mistake, so the error names the earliest bad argument, and the options read
// up to then are dropped.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Parser parser;
    // These flags are kept apart until the loop ends. Mode and method hold one value each, so
    // storing them at once would let --cost-table silently replace --csv instead of being refused
    // beside it.
    bool csv = false;
    bool costTable = false;
    bool exact = false;
    bool compare = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            // A closing -- with nothing behind it is accepted; whatever follows, even a second --,
            // is refused below.
            optionsEnded = true;
            continue;
        }
        std::string name;
        std::optional<std::string> value;
        if (optionsEnded) {
            // The runner takes no operands, so nothing may follow the end of the options.
            return {std::nullopt,
                    "unexpected argument " + Quoted(arg) +
                        " after '--', which ends the options (the runner takes nothing else; see --help)"};
        } else if (arg.rfind("-", 0) != 0 || arg == "-") {
            // The runner takes no operands, so whatever is not an option is a mistake.
            return {std::nullopt, "unexpected argument " + Quoted(arg) + " (options start with --; see --help)"};
        } else if (arg.rfind("--", 0) == 0) {
            name = arg.substr(2);
            // Splits at the first '=', so --seed=1=2 has the value 1=2. With --seed= the value is
            // empty but present, which keeps the next argument from being taken for it. The value
            // is copied out before the name is shortened.
            if (const auto equals = name.find('='); equals != std::string::npos) {
                value = name.substr(equals + 1);
                name.resize(equals);
            }
        } else if (arg == "-h") {
            name = "help";
        } else if (arg == "-V") {
            name = "version";
        } else {
            return {std::nullopt, "unknown option " + Quoted(arg) + " (the short options are -h and -V; see --help)"};
        }
        const OptionSpec* known = FindOption(name);
        if (known == nullptr) return {std::nullopt, "unknown option " + Quoted("--" + name) + " (see --help)"};
        if (known->takesValue) {
            if (!value) {
                if (i + 1 >= args.size()) return {std::nullopt, "--" + name + " needs a value"};
                // The next argument is taken whatever it looks like, so --level --csv reads --csv
                // as the level. The increment keeps the loop from visiting it again.
                value = args[++i];
            }
            if (!parser.Apply(name, *value)) return {std::nullopt, parser.error};
            continue;
        }
        // Even an empty value counts, so --csv= is refused as well.
        if (value) return {std::nullopt, "--" + name + " takes no value"};
        CliOptions& o = parser.options;
        if (name == "pcroom") o.settings.pcRoomDiscount = 5;
        if (name == "csv") csv = true;
        if (name == "cost-table") costTable = true;
        if (name == "stats") o.stats = true;
        if (name == "exact") exact = true;
        if (name == "compare") compare = true;
        if (name == "quiet") o.quiet = true;
        if (name == "help") o.help = true;
        if (name == "version") o.version = true;
    }

    CliOptions& o = parser.options;
    // Help and version come before the checks on combinations, so --help --csv --cost-table still
    // shows the help. A bad argument anywhere has already been refused in the loop.
    if (o.help || o.version) return {o, {}};
    if (csv && costTable) return {std::nullopt, "--csv and --cost-table cannot be combined"};
    o.mode = costTable ? OutputMode::CostTable : csv ? OutputMode::Csv : OutputMode::Results;
    // --stats together with --exact passes, because the method plays no part here.
    if (o.stats && o.mode != OutputMode::Results) {
        return {std::nullopt, "--stats goes with the default output, not with --csv or --cost-table"};
    }
    if (exact && compare) return {std::nullopt, "--exact and --compare cannot be combined"};
    if ((exact || compare) && costTable) {
        return {std::nullopt, std::string(exact ? "--exact" : "--compare") + " and --cost-table cannot be combined"};
    }
    if (compare && (csv || o.stats)) return {std::nullopt, "--compare goes with no --csv or --stats"};
    o.method = exact ? Method::Exact : compare ? Method::Compare : Method::Run;
    // --compare and --cost-table always fail here when a budget is given: both have been refused
    // beside --stats, and neither leaves the method at Exact.
    if (!o.budgets.empty() && !o.stats && o.method != Method::Exact) {
        return {std::nullopt, "--budget goes with --stats or --exact"};
    }
    // Only --exact --csv still gets here with a budget, since --stats has been refused beside
    // --csv.
    if (!o.budgets.empty() && o.mode == OutputMode::Csv) return {std::nullopt, "--budget goes with no --csv"};
    SimSettings& s = o.settings;
    if (s.itemKind == ItemKind::Superior) {
        // A superior item is always level 150, as in the window.
        if (parser.levelGiven && s.itemLevel != 150) {
            return {std::nullopt, "--level: a superior item is always level 150, not " + std::to_string(s.itemLevel)};
        }
        // Must be set before StarLimit is asked, or the limit would belong to the wrong level.
        s.itemLevel = 150;
    }
    // Needs the final level and kind, and must come before the default target and DescribeRefusal,
    // which both read it.
    s.starLimit = StarLimit(s.itemLevel, s.itemKind);
    // An item whose limit is below the usual target of 10 goes as far as it can unless told otherwise.
    if (!parser.targetGiven) s.targetStar = std::min(kDefaultTargetStar, s.starLimit);
    if (std::string refusal = DescribeRefusal(s); !refusal.empty()) {
        // With --start 12 alone, the default target is at most 10 and lies below the start. The
        // message would then name a number the user never typed, so the hint tells where it came
        // from.
        if (!parser.targetGiven && s.targetStar < s.startStar) refusal += " (give --target; its default is 10)";
        return {std::nullopt, refusal};
    }
    return {o, {}};
}

// Ranges and defaults are written out by hand here, so a change to a range, a default or kOptions
// has to be repeated in this text.
std::string UsageText() {
    return "Usage: melvora-cli [OPTION]...\n"
           "Plays enhancement samples from a start star to a target star and prints what they cost.\n"
           "\n"
           "  --samples N      samples to play, 1 or more (default 1)\n"
           "  --level N        item level, 1 to 200 (default 150)\n"
           "  --starcatch X    star-catch bonus in percentage points, 0 to 10 (default 4.5)\n"
           "  --start N        start star (default 0)\n"
           "  --target N       target star, from the start star up to the item's star limit (default 10, or the\n"
           "                   star limit when that is lower)\n"
           "  --kind K         normal or superior; a superior item is level 150 (default normal)\n"
           "  --event E        none, sale30 (30% cost sale) or 100 (100% at 5, 10, 15) (default none)\n"
           "  --guard G        destruction guard from star 12 or 15 up to 17, or none (default none)\n"
           "  --mvp N          MVP discount in percent: 0, 3, 5 or 10 (default 0)\n"
           "  --pcroom         apply the PC-room discount\n"
           "  --seed N         generator seed, 0 to 4294967295 (default: the current time in seconds)\n"
           "  --csv            print one line per sample instead of the results\n"
           "  --cost-table     print the cost of one attempt at every star instead of running\n"
           "  --stats          after the results, print the median, the 75th, 90th, 95th and 99th percentiles and\n"
           "                   the maximum of the mesos spent, the shares of samples by destructions (none, one,\n"
           "                   two, three or more), the distinct samples and the 95% confidence interval of the mean\n"
           "  --exact          no samples: the exact means of the results, the spread of the mesos spent and the\n"
           "                   mesos spent at every star, from the rules' own probabilities; with --csv the\n"
           "                   cumulative share of the mesos spent, one line per 0.1% (--seed and --samples are\n"
           "                   ignored)\n"
           "  --compare        no samples: the destruction guard (none, 12, 15) and star catch (the bonus or none)\n"
           "                   side by side, with the mean, median and 90th percentile of the mesos spent\n"
           "  --budget N       with --stats or --exact: the share that reaches the target within N mesos; may be\n"
           "                   given more than once\n"
           "  --quiet          no progress line on standard error\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n"
           "\n"
           "A value may also follow its option after '=' (--samples=1000); '--' ends the options.\n"
           "Numbers are read as the window reads its fields: blanks around them and a leading + are allowed, and\n"
           "the star-catch bonus may have an exponent (1e1 is 10); no setting takes a minus sign.\n"
           "Exit status: 0 on success, 2 for bad input, 1 when the samples do not fit in memory, a sample can never\n"
           "end or takes more attempts than can be counted, the system has no thread to play on, or the output\n"
           "could not be written.\n";
}
