// What an installation adds around the programs: the man pages and the
// bash completion stay in step with each program's --help, the man pages
// format cleanly, and the file types, the desktop entry and the thumbnailer
// entry agree with each other and with the tools that read them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vellox {
namespace {

namespace fs = std::filesystem;

// Both roots come from macros the build must define: the tests read man pages and data files under
// kSource and run the built programs under kBin.
const fs::path kSource = VELLOX_SOURCE_DIR;
const fs::path kBin = VELLOX_BIN_DIR;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// in the caller, not as an error here.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A status of -1 stands for a shell that could not be started or did not exit normally.
struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command with no standard input; its standard output.
Outcome shell(const std::string& command) {
    Outcome outcome;
    // The exec redirects the shell's own input, so every command in a longer sequence inherits it.
    // Standard error is not captured unless the command itself says 2>&1.
    std::FILE* pipe = ::popen(("exec </dev/null; " + command).c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    // The pipe is drained before pclose waits for the shell; a command with much output would
    // otherwise block on a full pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.out.append(buffer, n);
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

bool haveProgram(const std::string& name) {
    return shell("command -v " + name + " >/dev/null 2>&1").status == 0;
}

// A newline at the very end adds no empty line and an empty text gives no lines, but blank lines
// in between are kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The options of an option tag such as "-o, --output OUT" or
// "--size=SIZE": each item before ", " up to its first blank or '='.
void addTagOptions(const std::string& tag, std::set<std::string>& options) {
    std::size_t start = 0;
    while (start < tag.size()) {
        const std::size_t comma = tag.find(", ", start);
        // With no comma left, the oversized count is cut to the rest of the tag. For "-o, --output
        // OUT" the first item is "-o", then start moves to 4 and the item "--output OUT" gives
        // "--output".
        const std::string item = tag.substr(start, comma - start);
        const std::string word = item.substr(0, item.find_first_of(" ="));
        // A lone "-" is not taken as an option, while "--" is long enough to count.
        if (word.size() > 1 && word.front() == '-') options.insert(word);
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
}

// The options a --help lists: the lines that begin with blanks and a '-',
// each up to the two blanks before its description.
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> options;
    static const std::regex optionLine(R"(^ +(-.*)$)");
    for (const std::string& line : lines(help)) {
        std::smatch match;
        if (!std::regex_match(line, match, optionLine)) continue;
        const std::string rest = match[1];
        // A single blank may stand between an option and its argument, so two are needed to end
        // the tag: "-o, --output OUT   the file" is cut to "-o, --output OUT". A line without a
        // description is taken whole.
        addTagOptions(rest.substr(0, rest.find("  ")), options);
    }
    return options;
}

// A man page's text without the font changes and escapes of its markup.
std::string plainRoff(std::string text) {
    // The three forms are \f[B], \f(CW and \fB. The single character comes last, or it would match
    // just the bracket of the longer forms and leave the rest in the text.
    static const std::regex font(R"(\\f(\[[A-Z]*\]|\(..|.))");
    text = std::regex_replace(text, font, "");
    // The anchor makes this a rule for one line of a page: it strips a leading font macro, as in
    // ".B \-\-", whose argument is the tag.
    static const std::regex markup(R"(^\.(B|I|BR|RB|BI|IB|IR|RI) )");
    text = std::regex_replace(text, markup, "");
    std::string out;
    // An escaped '-' or blank becomes the plain character, the zero-width \& vanishes and double
    // quotes are dropped. After the font pass, "\fB\-\-size\fR \fISIZE\fR" ends up as "--size
    // SIZE".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == ' ')) {
            out.push_back(text[++i]);
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '&') {
            ++i;
        } else if (text[i] != '"') {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The options a man page lists: the tags of the .TP paragraphs in its
// OPTIONS section and in the subsections under it.
std::set<std::string> manOptions(const std::string& page) {
    std::set<std::string> options;
    bool inOptions = false;
    bool tagFollows = false;
    for (const std::string& line : lines(page)) {
        if (line.rfind(".SH", 0) == 0) {
            // Each .SH decides afresh, so the next section ends the list; a .SS line does not
            // match the test above and leaves the state alone.
            inOptions = line.find("OPTIONS") != std::string::npos;
            continue;
        }
        if (!inOptions) continue;
        if (line == ".TP") {
            tagFollows = true;
        } else if (tagFollows) {
            // The tag is the one line right after .TP; clearing the flag keeps the description
            // that follows from being read as options.
            addTagOptions(plainRoff(line), options);
            tagFollows = false;
        }
    }
    return options;
}

std::string listed(const std::set<std::string>& options) {
    std::string out;
    for (const std::string& option : options)
        out += option + " ";
    return out.empty() ? "(none)" : out;
}

struct Program {
    std::string name;
    std::string help;  // what the program prints for --help
};

std::vector<Program> programs() {
    std::vector<Program> list;
    for (const char* name : {"vellox-render", "vellox-thumbnailer", "vellox"}) {
        // A program that was not built is left out here, and the caller decides how many it needs.
        if (!fs::exists(kBin / name)) continue;
        // The viewer prints its usage for any option, with status 255.
        list.push_back({name, shell(shellQuoted((kBin / name).string()) + " --help 2>&1").out});
    }
    return list;
}

TEST(DesktopFilesTest, EachManPageListsTheOptionsOfItsHelp) {
    const std::vector<Program> list = programs();
    // Without a minimum, a wrong kBin would leave nothing to compare and the test would pass.
    ASSERT_GE(list.size(), 2u);
    for (const Program& program : list) {
        // Output without a usage line means the program did not print its help, and its option
        // list would prove nothing.
        ASSERT_TRUE(program.help.find("Usage:") != std::string::npos ||
                    program.help.find("Syntax:") != std::string::npos)
            << program.name << ": " << program.help;
        const fs::path page = kSource / "man" / (program.name + ".1");
        ASSERT_TRUE(fs::exists(page)) << page;
        const std::set<std::string> inHelp = helpOptions(program.help);
        const std::set<std::string> inMan = manOptions(readWhole(page));
        EXPECT_EQ(inHelp, inMan) << program.name << " --help lists " << listed(inHelp)
                                 << "\nbut its man page lists " << listed(inMan);
    }
}

// A sanity check of the comparison itself: it sees the options there are.
TEST(DesktopFilesTest, TheOptionListsAreReadFromBothSides) {
    // The "-not" is expected: a wrapped description line that begins with a dash counts as an
    // option, so help texts must not wrap that way.
    EXPECT_EQ(helpOptions("Usage: x\n  -o, --output OUT   the file\n  --key K            a key\n"
                          "                     -not an option\n  --                 end\n"),
              (std::set<std::string>{"-o", "--output", "--key", "-not", "--"}));
    // The -x before OPTIONS and the 0 after it must be missing from the result, while the "--"
    // under .SS must be in it.
    EXPECT_EQ(manOptions(".SH SYNOPSIS\n.TP\n\\fB\\-x\\fR\n.SH OPTIONS\n.TP\n\\fB\\-s\\fR, "
                         "\\fB\\-\\-size\\fR \\fISIZE\\fR\ntext\n.SS More\n.TP\n.B \\-\\-\n"
                         ".SH EXIT STATUS\n.TP\n.B 0\n"),
              (std::set<std::string>{"-s", "--size", "--"}));
}

TEST(DesktopFilesTest, TheManPagesFormatWithoutWarnings) {
    if (!haveProgram("groff")) GTEST_SKIP() << "groff is needed";
    for (const char* name : {"vellox", "vellox-render", "vellox-thumbnailer"}) {
        const fs::path page = kSource / "man" / (std::string(name) + ".1");
        // With -z groff writes no formatted page, so whatever it prints is a diagnostic, and -ww
        // turns on all warnings.
        const Outcome run =
            shell("groff -man -ww -z -Tutf8 " + shellQuoted(page.string()) + " 2>&1");
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.out, "") << name;
    }
}

// Runs the completion for a command line whose last word is being completed.
std::set<std::string> completions(const std::vector<std::string>& words) {
    std::string line;
    std::string array;
    for (const std::string& word : words) {
        // The joined line becomes COMP_LINE and the quoted words become COMP_WORDS. Quoting keeps
        // an empty last word as an array element, which is how completing after a blank is
        // expressed.
        line += (line.empty() ? "" : " ") + word;
        array += shellQuoted(word) + " ";
    }
    const fs::path library = "/usr/share/bash-completion/bash_completion";
    // The script sets by hand the variables bash fills before it calls a completion function, with
    // the cursor at the end of the line. The index of the last word is size minus one, so words
    // must not be empty. The bash-completion library is sourced first, and only where it is
    // installed.
    const std::string script =
        "PATH=" + shellQuoted(kBin.string()) + ":$PATH; " +
        (fs::exists(library) ? "source " + shellQuoted(library.string()) + "; " : "") + "source " +
        shellQuoted((kSource / "data/bash-completion/vellox-render").string()) + "; " +
        "COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
        "; COMP_LINE=" + shellQuoted(line) + "; COMP_POINT=${#COMP_LINE}; _vellox_render; " +
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The script already holds quoted strings and is quoted again as one argument. It goes to bash
    // by name because popen runs sh, which need not have arrays.
    const Outcome run = shell("bash -c " + shellQuoted(script) + " 2>/dev/null");
    std::set<std::string> offered;
    // With no candidates printf still prints one empty line; dropping it makes "nothing offered"
    // an empty set.
    for (const std::string& word : lines(run.out))
        if (!word.empty()) offered.insert(word);
    return offered;
}

TEST(DesktopFilesTest, TheCompletionOffersWhatTheHelpLists) {
    if (!haveProgram("bash")) GTEST_SKIP() << "bash is needed";
    std::set<std::string> inHelp =
        helpOptions(shell(shellQuoted((kBin / "vellox-render").string()) + " --help").out);
    // The help lists "--" but the completion is not expected to offer it, so it leaves the set
    // before the exact comparison.
    inHelp.erase("--");
    EXPECT_EQ(completions({"vellox-render", "-"}), inHelp);
    EXPECT_EQ(completions({"vellox-render", "--st"}),
              (std::set<std::string>{"--status-line", "--strict"}));
    EXPECT_EQ(completions({"vellox-render", "--key", "E"}),
              (std::set<std::string>{"Enter", "Esc"}));
    EXPECT_EQ(completions({"vellox-render", "--click", ""}), std::set<std::string>{});
    // Scene files, and after "--" a '-' starts a file name, not an option.
    const std::string examples = (kSource / "examples").string();
    EXPECT_TRUE(completions({"vellox-render", examples + "/TEXT."}).count(examples + "/TEXT.RIP"));
    EXPECT_EQ(completions({"vellox-render", "--", "--st"}), std::set<std::string>{});
}

// The MimeType= list of a desktop-entry style file.
std::set<std::string> mimeTypesOf(const fs::path& entry) {
    std::set<std::string> types;
    for (const std::string& line : lines(readWhole(entry))) {
        if (line.rfind("MimeType=", 0) != 0) continue;
        std::istringstream list(line.substr(9));
        // Splitting at ';' and skipping empty pieces lets the list end with or without a
        // semicolon.
        for (std::string type; std::getline(list, type, ';');)
            if (!type.empty()) types.insert(type);
    }
    return types;
}

TEST(DesktopFilesTest, TheFileTypesAgreeAndTheMimeDatabaseTakesThem) {
    const fs::path desktop = kSource / "data/desktop";
    const std::string xml = readWhole(desktop / "vellox.xml");
    std::set<std::string> declared;
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one.
    static const std::regex mimeType(R"re(<mime-type type="([^"]+)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), mimeType);
         it != std::sregex_iterator(); ++it)
        declared.insert((*it)[1]);
    EXPECT_EQ(declared, (std::set<std::string>{"application/x-ripscrip", "text/x-ansi-art"}));
    EXPECT_EQ(mimeTypesOf(desktop / "vellox.desktop"), declared);
    EXPECT_EQ(mimeTypesOf(desktop / "vellox.thumbnailer"), declared);

    if (haveProgram("desktop-file-validate")) {
        const Outcome valid = shell("desktop-file-validate " +
                                    shellQuoted((desktop / "vellox.desktop").string()) + " 2>&1");
        EXPECT_EQ(valid.status, 0) << valid.out;
        // The output must be empty as well, so a warning that leaves the status at 0 still fails.
        EXPECT_EQ(valid.out, "");
    }
    if (haveProgram("xmllint")) {
        for (const char* file : {"vellox.xml", "vellox.svg"}) {
            const Outcome wellFormed =
                shell("xmllint --noout " + shellQuoted((desktop / file).string()) + " 2>&1");
            EXPECT_EQ(wellFormed.status, 0) << file << ": " << wellFormed.out;
        }
    }
    // The skip leaves the test at once, so the checks that can do without this tool have to stand
    // before it.
    if (!haveProgram("update-mime-database")) GTEST_SKIP() << "update-mime-database is needed";
    const fs::path db = fs::temp_directory_path() / ("vellox-mime-" + std::to_string(::getpid()));
    fs::remove_all(db);
    // The tool reads its sources from the packages directory and writes globs2 and magic beside
    // it, so a private directory keeps the user's database untouched.
    fs::create_directories(db / "packages");
    fs::copy_file(desktop / "vellox.xml", db / "packages/vellox.xml");
    const Outcome update = shell("update-mime-database " + shellQuoted(db.string()) + " 2>&1");
    EXPECT_EQ(update.status, 0) << update.out;
    const std::string globs = readWhole(db / "globs2");
    // A globs2 line starts with a weight; searching from the colon leaves that number free to
    // change.
    EXPECT_NE(globs.find(":application/x-ripscrip:*.rip"), std::string::npos) << globs;
    EXPECT_NE(globs.find(":text/x-ansi-art:*.ans"), std::string::npos) << globs;
    // The magic of a scene: "!|" at offset 0 (a two-byte value).
    const std::string magic = readWhole(db / "magic");
    // The value is stored after a two-byte big-endian length, here 0 and 2. The explicit size 4 is
    // needed because a string built from the literal alone would stop at the leading zero byte.
    EXPECT_NE(magic.find(":application/x-ripscrip]\n>0=" + std::string("\0\2!|", 4)),
              std::string::npos);
    fs::remove_all(db);
}

// The thumbnailer entry runs as a file manager runs it: its Exec line with
// the size, the input and the output filled in.
TEST(DesktopFilesTest, TheThumbnailerEntryMakesAThumbnail) {
    std::string exec;
    for (const std::string& line : lines(readWhole(kSource / "data/desktop/vellox.thumbnailer")))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    // The entry must name the program without a path, so that the PATH set below picks the built
    // one.
    ASSERT_EQ(exec.rfind("vellox-thumbnailer ", 0), 0u) << exec;
    const fs::path out =
        fs::temp_directory_path() / ("vellox-thumb-" + std::to_string(::getpid()) + ".png");
    const std::string input = (kSource / "examples/TEXT.RIP").string();
    // The filled-in line goes through a shell, so both paths are quoted; the plain number needs no
    // quotes.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"%s", "128"}, {"%i", shellQuoted(input)}, {"%o", shellQuoted(out.string())}};
    for (const auto& [field, value] : fields) {
        const std::size_t at = exec.find(field);
        ASSERT_NE(at, std::string::npos) << field;
        exec.replace(at, field.size(), value);
    }
    const Outcome run = shell("PATH=" + shellQuoted(kBin.string()) + ":$PATH " + exec + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    // A PNG file begins with a non-text byte followed by these three letters, hence the offset of
    // 1.
    EXPECT_EQ(readWhole(out).substr(1, 3), "PNG");
    fs::remove(out);
}

}  // namespace
}  // namespace vellox
