/*
 * Feeds argument lists to ParseOptions and checks the settings or the error text that comes back;
 * no simulation is run. A parse gives either options or an error, so the tests look at
 * parsed.options before they read a field. Most of them walk a table of cases, where a special
 * value in a row can mark the opposite outcome. The last two tests cover how typed text is echoed
 * in messages: control and malformed bytes escaped, and long arguments cut.
 */
#include "cli/options.h"
#include "numbers/number_text.h"

#include <gtest/gtest.h>

namespace {

ParsedOptions Parse(std::vector<std::string> args) {
    return ParseOptions(args);
}

TEST(CliOptions, DefaultsAreTheWindowsStartUpSettings) {
    const ParsedOptions parsed = Parse({});
    // ASSERT, because the next line dereferences the options; the message shows the parser's error
    // if there are none.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const SimSettings& s = parsed.options->settings;
    EXPECT_EQ(s.sampleCount, 1);
    EXPECT_EQ(s.itemLevel, 150);
    EXPECT_EQ(s.starCatchBonus, 4.5);
    EXPECT_EQ(s.startStar, 0);
    EXPECT_EQ(s.targetStar, 10);
    EXPECT_EQ(s.itemKind, ItemKind::Normal);
    // With a star limit of 25, a first guarded star of 100 is never reached, so nothing is guarded
    // by default.
    EXPECT_EQ(s.firstGuardedStar, 100);
    EXPECT_EQ(s.eventDiscount, 0);
    EXPECT_FALSE(s.event100);
    EXPECT_EQ(s.mvpDiscount, 0);
    EXPECT_EQ(s.pcRoomDiscount, 0);
    EXPECT_EQ(s.starLimit, 25);
    // The seed is optional, so "not given" stays distinct from a typed 0.
    EXPECT_FALSE(parsed.options->seed);
    EXPECT_EQ(parsed.options->mode, OutputMode::Results);
}

TEST(CliOptions, EveryOptionSetsItsField) {
    // The typed settings differ from the defaults checked above, so an option that was read but
    // not stored would fail here. The list mixes --level=140 with the two-argument form and puts
    // bare flags between options that take a value, so a flag that swallowed its neighbour would
    // show as well.
    const ParsedOptions parsed =
        Parse({"--samples", "500",      "--level=140", "--starcatch", "0.5",     "--start", "12",
               "--target",  "17",       "--event",     "sale30",      "--guard", "15",      "--mvp",
               "10",        "--pcroom", "--seed",      "4294967295",  "--quiet", "--stats"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const CliOptions& o = *parsed.options;
    EXPECT_EQ(o.settings.sampleCount, 500);
    EXPECT_EQ(o.settings.itemLevel, 140);
    EXPECT_EQ(o.settings.starCatchBonus, 0.5);
    EXPECT_EQ(o.settings.startStar, 12);
    EXPECT_EQ(o.settings.targetStar, 17);
    // sale30 is stored as a discount in percent, while the event 100 sets the flag event100
    // instead, which is why it needs the second parse below.
    EXPECT_EQ(o.settings.eventDiscount, 30);
    EXPECT_EQ(o.settings.firstGuardedStar, 15);
    EXPECT_EQ(o.settings.mvpDiscount, 10);
    // --pcroom takes no value; giving it sets a discount of 5.
    EXPECT_EQ(o.settings.pcRoomDiscount, 5);
    // 4294967295 is the largest unsigned 32-bit value and the top of the seed range. An empty
    // optional compares unequal to a number, so a missing seed fails here too.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.stats);

    const ParsedOptions superior = Parse({"--kind", "superior", "--event", "100", "--target", "15"});
    ASSERT_TRUE(superior.options) << superior.error;
    EXPECT_EQ(superior.options->settings.itemKind, ItemKind::Superior);
    EXPECT_EQ(superior.options->settings.itemLevel, 150);
    // A superior item at the default level 150 stops at star 15, where a normal one may reach 25.
    // The target 15 shows that the limit itself is still allowed.
    EXPECT_EQ(superior.options->settings.starLimit, 15);
    EXPECT_TRUE(superior.options->settings.event100);
}

TEST(CliOptions, BadInputNamesTheOptionAndWhatItAllows) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An empty message marks a row that must be accepted. Several rows sit one step outside a
    // range: 0 and 2147483648 for samples, 201 for the level. '--sample' shows that a shortened
    // option name is not completed. '1e2' fails for its value, 100, and not for its form, since
    // '1e1' is accepted in the next test. The star rows depend on other options: the same target
    // 10 that suits level 150 is too high for level 90, whose limit is 5.
    const Case cases[] = {
        {{"--sample", "3"}, "unknown option '--sample'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--samples", "0"}, "--samples: '0' is not a whole number from 1 to 2147483647"},
        {{"--samples", "2147483648"}, "--samples: '2147483648' is not a whole number from 1 to 2147483647"},
        {{"--samples", "12x"}, "--samples: '12x' is not a whole number"},
        {{"--samples", " 3"}, ""},  // valid: blanks around a number, as in the window's field
        {{"--samples", "3 4"}, "--samples: '3 4' is not a whole number"},
        {{"--samples"}, "--samples needs a value"},
        {{"--level", "201"}, "--level: '201' is not a whole number from 1 to 200"},
        {{"--starcatch", "10.5"}, "--starcatch: '10.5' is not a number from 0 to 10"},
        {{"--starcatch", "nan"}, "--starcatch: 'nan' is not a number from 0 to 10"},
        {{"--start", "-1"}, "--start: '-1' is not a whole number from 0 to 25"},
        // A minus sign where no value may be negative is a bad value, even on a zero.
        {{"--target", "-0"}, "--target: '-0' is not a whole number from 0 to 25"},
        {{"--start", " -0"}, "--start: ' -0' is not a whole number from 0 to 25"},
        {{"--starcatch", "-0.0"}, "--starcatch: '-0.0' is not a number from 0 to 10"},
        {{"--budget", "-0", "--exact"}, "--budget: '-0' is not a whole number from 0 to 9223372036854775807"},
        {{"--starcatch", "1e2"}, "--starcatch: '1e2' is not a number from 0 to 10"},
        {{"--kind", "rare"}, "--kind: 'rare' is not one of normal, superior"},
        {{"--event", "50"}, "--event: '50' is not one of none, sale30, 100"},
        {{"--guard", "13"}, "--guard: '13' is not one of none, 12, 15"},
        {{"--mvp", "4"}, "--mvp: '4' is not one of 0, 3, 5, 10"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        {{"--pcroom=yes"}, "--pcroom takes no value"},
        {{"--csv", "--cost-table"}, "--csv and --cost-table cannot be combined"},
        {{"--csv", "--stats"}, "--stats goes with the default output"},
        {{"--kind", "superior", "--level", "140"}, "--level: a superior item is always level 150, not 140"},
        {{"--target", "20"}, ""},  // valid: level 150 allows 25
        {{"--level", "90", "--target", "10"}, "the target star 10 is above the star limit 5 of a level-90 normal item"},
        {{"--start", "12"}, "the target star 10 is below the start star 12 (give --target; its default is 10)"},
        {{"--", "--samples", "3"}, "unexpected argument '--samples' after '--', which ends the options"},
        {{"--exact", "--", "--start", "5"}, "unexpected argument '--start' after '--', which ends the options"},
        {{"-"}, "unexpected argument '-'"},
        {{"-x"}, "unknown option '-x' (the short options are -h and -V"},
        {{"--samples", "\x1b[31m"}, "--samples: '\\e[31m' is not a whole number"},
        {{"--kind", "a\tb\nc\x9b"}, "--kind: 'a\\tb\\nc\\x9b' is not one of"},
        {{"--\x1b]0;title\x07"}, "unknown option '--\\e]0;title\\x07'"},
        {{"--kind", "superior", "--target", "16"},
         "the target star 16 is above the star limit 15 of a level-150 superior item"},
        {{"--start", "12", "--target", "11"}, "the target star 11 is below the start star 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = ParseOptions(c.args);
        if (*c.message == '\0') {
            EXPECT_TRUE(parsed.options) << parsed.error;
            // The checks below demand a refusal, so an accepted row has to leave the loop here.
            continue;
        }
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
}

// The runner reads a number as the window's field does (numbers/number_text.h): one text, one value everywhere.
TEST(CliOptions, NumbersAreReadAsTheWindowReadsThem) {
    struct Case {
        const char* starCatch;
        const char* samples;
    };
    const Case cases[] = {
        {"1e1", "12"}, {" 4.5", " 12 "}, {"+4.5", "+12"}, {"4.5 ", "0012"}, {"0.5e1", "\t7"}, {"10.0", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starCatch);
        SCOPED_TRACE(c.samples);
        const std::string samples = c.samples;
        const ParsedOptions parsed = ParseOptions({"--starcatch", c.starCatch, "--samples", samples});
        ASSERT_TRUE(parsed.options) << parsed.error;
        // The expected value comes from the shared number reader and not from a literal, so the
        // test fails as soon as the two readings differ, whatever the right value may be.
        EXPECT_EQ(parsed.options->settings.starCatchBonus, number_text::ParseDecimalNumber(c.starCatch).value());
        EXPECT_EQ(parsed.options->settings.sampleCount, number_text::ParseWholeNumber(samples).value());
    }
    // What the window refuses, the runner refuses.
    for (const char* text : {"4,5", "0x5", "inf", "nan", "4.5.1", "1e", ".", "4.5%"}) {
        // The C function strtod would take 0x5, inf and nan, and would read 4,5 as far as the
        // comma. Both readers have to be stricter than that.
        SCOPED_TRACE(text);
        EXPECT_FALSE(number_text::ParseDecimalNumber(text));
        EXPECT_FALSE(ParseOptions({"--starcatch", text}).options);
    }
}

TEST(CliOptions, ShortFormsEqualsAndEndOfOptions) {
    struct Case {
        std::vector<std::string> args;
        bool help;
        bool version;
        std::int32_t samples;
    };
    // A bare "--" at the end is accepted as long as nothing follows it. The -h and -V rows expect
    // 1 sample, the default, because neither touches the settings.
    const Case cases[] = {
        {{"-h"}, true, false, 1},
        {{"-V"}, false, true, 1},
        {{"--samples=7", "--"}, false, false, 7},
        {{"--samples", "7", "--seed=3", "--"}, false, false, 7},
        {{"--samples=", "7"}, false, false, 0},  // an empty value is a value, and a bad one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = ParseOptions(c.args);
        // 0 can mark the refused row because --samples starts at 1, so no accepted row could
        // expect it.
        if (c.samples == 0) {
            EXPECT_FALSE(parsed.options);
            // The empty quotes show that "--samples=" kept its empty value and did not reach for
            // the "7" after it.
            EXPECT_NE(parsed.error.find("--samples: '' is not"), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->help, c.help);
        EXPECT_EQ(parsed.options->version, c.version);
        EXPECT_EQ(parsed.options->settings.sampleCount, c.samples);
    }
}

TEST(CliOptions, WithoutTargetTheItemGoesToTenOrItsStarLimit) {
    struct Case {
        std::vector<std::string> args;
        std::int32_t target;
    };
    // The default target is the smaller of 10 and the star limit: level 98 has the limit 8 and
    // gets 8, level 108 gets 10. A superior item could go to 15 but still gets 10. Only the
    // default is lowered in this way; a typed target stays as it is, so 3 remains 3, and one above
    // the limit is refused.
    const Case cases[] = {
        {{}, 10},
        {{"--level", "90"}, 5},
        {{"--level", "94", "--cost-table"}, 5},
        {{"--level", "98"}, 8},
        {{"--level", "108"}, 10},
        {{"--kind", "superior"}, 10},
        {{"--level", "90", "--target", "3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = ParseOptions(c.args);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->settings.targetStar, c.target);
    }
}

TEST(CliOptions, PrintableTextEscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string typed;
        std::string shown;
    };
    // The NUL row passes a length because a string built from the bare literal would end at the
    // NUL. The C1 literal is split because a hex escape takes in as many hex digits as follow, so
    // "31" would become part of it. A typed backslash is doubled, which keeps the typed characters
    // \e apart from a shown ESC byte. Bytes that do not form valid UTF-8 are escaped one by one,
    // while whole Hangul characters pass unchanged.
    const Case cases[] = {
        {"plain 1.5", "plain 1.5"},
        {"\x1b[31m", "\\e[31m"},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x7f", "\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"멜보라 시뮬", "멜보라 시뮬"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},         // C1 control, the one-byte form of ESC [
        {"\xc2\xa0", "\xc2\xa0"},  // no-break space is printable
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc0\xaf", "\\xc0\\xaf"},           // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xea\xb0", "\\xea\\xb0"},           // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        EXPECT_EQ(PrintableText(c.typed), c.shown);
    }
}

TEST(CliOptions, ALongBadArgumentIsEchoedCut) {
    // 64 characters of what was typed, whole UTF-8 characters, then "…": a 128 KB argument gives a short line.
    struct Case {
        std::vector<std::string> args;
        std::string echoed;
    };
    // 64 characters of three bytes each make 192 bytes, so a limit that counted bytes would cut
    // this text after 21 characters.
    const std::string hangul64 = [] {
        std::string text;
        for (int i = 0; i < 64; ++i) text += "가";
        return text;
    }();
    // The echo as the message quotes it, built by appending (an operator+ on a temporary trips a false -Wrestrict).
    const auto quoted = [](const std::string& inner, bool cut) {
        std::string text = "'";
        text += inner;
        if (cut) text += "…";
        text += "'";
        return text;
    };
    // The limit counts typed characters, not shown ones: 64 ESC bytes are echoed as 128
    // characters. Cutting after the escaping would leave 32 of them.
    const std::string escapes = [] {
        std::string escaped;
        for (int i = 0; i < 64; ++i) escaped += "\\e";
        return escaped;
    }();
    // Hangul is tried at 65 and at 64 characters to pin the limit from both sides. The last row is
    // no option at all, so the echo of an unexpected argument is cut as well.
    const Case cases[] = {
        {{"--samples", std::string(131072, '9')}, quoted(std::string(64, '9'), true)},
        {{"--kind", hangul64 + "나"}, quoted(hangul64, true)},
        {{"--kind", hangul64}, quoted(hangul64, false)},  // exactly the limit: nothing cut
        {{"--event", std::string(100, '\x1b')}, quoted(escapes, true)},
        {{std::string(1000, 'x')}, quoted(std::string(64, 'x'), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ParsedOptions parsed = ParseOptions(c.args);
        ASSERT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(c.echoed), std::string::npos) << parsed.error;
        // The search above would also succeed if the whole argument stood elsewhere in the
        // message. This bound rules that out: the longest echo here is about 200 bytes, which
        // leaves room for the wording but not for a 1000-character argument.
        EXPECT_LT(parsed.error.size(), 400u);
    }
}

}  // namespace
