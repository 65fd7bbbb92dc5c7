// Reading the command line: atoi's rules without its overflow.

#include "app/CommandLine.h"
#include "startup/GeneratorLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The table pins readNumber to atoi's grammar: optional C white space, at most one sign, then
// decimal digits up to the first non-digit, with 0 when no digit follows. Values past the int32
// range clamp instead of overflowing, so "2147483648", one past INT_MAX, reads as INT_MAX, and
// "1e3" stops at 'e' and gives 1.
TEST(ReadNumber, ReadsLikeAtoiAndSaturates) {
    struct Case {
        const char *text;
        int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"300", 300},
        {"  \t\n\v\f\r42", 42},
        {"+7", 7},
        {"-7", -7},
        {"2abc", 2},
        {"12 34", 12},
        {"", 0},
        {"abc", 0},
        {"+", 0},
        {"-", 0},
        {"+-3", 0},
        {"--3", 0},
        {" - 3", 0},
        {"0x10", 0},
        {"1e3", 1},
        {"3.9", 3},
        {"\xc2\xa0" "5", 0},   // a no-break space is no C white space
        {"000000000000000000000000300", 300},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
    };
    // The streamed text names the failing case, since the rows carry no other label. A null
    // pointer is checked on its own and must read as 0.
    for (const Case &c : cases) EXPECT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(readNumber(nullptr), 0);
}

// Where atoi is defined (the value fits), both agree.
TEST(ReadNumber, AgreesWithAtoiInRange) {
    // Only texts whose value fits in an int are compared, since atoi is undefined otherwise; "
    // -2147483648" and "2147483647z" sit at the two ends of that range.
    const char *texts[] = {"1", "-1", " 299", "+300", "2abc", "x", "  -2147483648", "2147483647z"};
    for (const char *text : texts) EXPECT_EQ(readNumber(text), std::atoi(text)) << text;
}

// The rows show these rules. With no arguments the line defaults to 1 generator and 400 particles.
// Exactly two arguments are read with readNumber. A particle count under 300 sets usage, including
// 299, negatives and the 0 from non-numbers. One or three arguments set usage. Help is only
// "--help" or "-h" as the single argument.
TEST(ReadCommandLine, CountsParticleFloorAndHelp) {
    struct Case {
        std::vector<const char *> args;   // without the program's path
        bool help;
        bool usage;
        int32_t generators, particles;
    };
    const Case cases[] = {
        {{}, false, false, 1, 400},
        {{"3", "300"}, false, false, 3, 300},
        {{"2abc", "500"}, false, false, 2, 500},
        {{"4", "500"}, false, false, 4, 500},   // the generator count is checked later
        {{"0", "500"}, false, false, 0, 500},
        {{"3", "299"}, false, true, 3, 299},
        {{"3", "-300"}, false, true, 3, -300},
        {{"1", "abc"}, false, true, 1, 0},
        {{"", ""}, false, true, 0, 0},
        {{"2", "99999999999999999999"}, false, false, 2, INT_MAX},
        {{"3", "-99999999999999999999"}, false, true, 3, INT_MIN},
        {{"1"}, false, true, 1, 400},
        {{"1", "400", "x"}, false, true, 1, 400},
        // Help is the one argument exactly; anything near it is an error.
        {{"--help"}, true, false, 1, 400},
        {{"-h"}, true, false, 1, 400},
        {{"--help", "300"}, false, false, 0, 300},   // then refused for 0 generators
        {{"1", "--help"}, false, true, 1, 0},
        {{"-h", "-h"}, false, true, 0, 0},
        {{"-help"}, false, true, 1, 400},
        {{"--HELP"}, false, true, 1, 400},
        {{"--h"}, false, true, 1, 400},
        {{"-H"}, false, true, 1, 400},
        {{"--help="}, false, true, 1, 400},
        {{" --help"}, false, true, 1, 400},
        {{"-"}, false, true, 1, 400},
        {{"--"}, false, true, 1, 400},
    };
    // Each case puts a program path in front, so argc counts it the way main receives it and an
    // empty row becomes argc 1.
    for (const Case &c : cases) {
        std::vector<const char *> argv{"quendar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
        const char *first = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(line.help, c.help) << c.args.size() << " arguments, first \"" << first << '"';
        EXPECT_EQ(line.usage, c.usage) << c.args.size() << " arguments, first \"" << first << '"';
        // Counts are compared only for lines that would run, so the counts listed in help and
        // usage rows go unchecked.
        if (c.usage || c.help) continue;
        EXPECT_EQ(line.numGenerators, c.generators);
        EXPECT_EQ(line.numParticles, c.particles);
    }
}

// A version line must carry neither help nor usage, so the caller can act on it alone. The other
// rows check only that version stays false.
TEST(ReadCommandLine, VersionIsTheOneArgumentExactly) {
    struct Case {
        std::vector<const char *> args;   // without the program's path
        bool version;
    };
    const Case cases[] = {
        {{"--version"}, true},
        // Anything near it is a command line to refuse (or, with two
        // arguments, numbers that read as 0).
        {{"--version", "x"}, false},
        {{"1", "--version"}, false},
        {{"--version", "--version"}, false},
        {{"-v"}, false},
        {{"-V"}, false},
        {{"-version"}, false},
        {{"--VERSION"}, false},
        {{"--version="}, false},
        {{" --version"}, false},
        {{"--help"}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        std::vector<const char *> argv{"quendar"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
        const char *first = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(line.version, c.version) << c.args.size() << " arguments, first \"" << first << '"';
        if (c.version) {
            EXPECT_FALSE(line.help);
            EXPECT_FALSE(line.usage);
        }
    }
}

// Only 1, 2 and 3 pass. INT_MIN and INT_MAX stand for the clamped values readNumber can hand over.
TEST(AcceptedGeneratorCount, OneToThree) {
    for (int32_t n : {INT_MIN, -1, 0, 4, 5, INT_MAX}) EXPECT_FALSE(acceptedGeneratorCount(n)) << n;
    for (int32_t n : {1, 2, 3}) EXPECT_TRUE(acceptedGeneratorCount(n)) << n;
}

}  // namespace
