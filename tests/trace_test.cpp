// Checking scenes with vellox-render: the trace of each command and of the
// problems the interpreter noticed (--trace, --trace=json), --strict and
// --text, through the renderer's own command line and run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render.h"
#include "scene/trace_sink.h"
#include "support/render_test.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// ---- a small JSON reader, enough to read the trace back ----------------------

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;

// Holds one parsed value, its kind given by the variant's active alternative. Arrays and objects
// contain further Json values, so the struct is declared before their aliases. Reading a value as
// the wrong kind makes std::get throw, and the running test then fails instead of going on with a
// made-up value.
struct Json {
    std::variant<std::nullptr_t, double, std::string, JsonArray, JsonObject> value;

    const std::string& text() const { return std::get<std::string>(value); }
    double number() const { return std::get<double>(value); }
    const JsonArray& array() const { return std::get<JsonArray>(value); }
    const JsonObject& object() const { return std::get<JsonObject>(value); }
    // A missing key throws std::out_of_range, since at() adds nothing. Test has() first where a
    // key may be absent; has() is also false for values that are not objects.
    const Json& operator[](const std::string& key) const { return object().at(key); }
    bool has(const std::string& key) const {
        return std::holds_alternative<JsonObject>(value) && object().count(key) > 0;
    }
};

// Reads one JSON value; nothing when the text is not exactly one value.
class JsonReader {
  public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Blanks may follow the value, but nothing else: "{} x" stops with pos_ at 3 of 4 and gives
    // nothing. This is how two objects on one trace line would be noticed.
    std::optional<Json> readDocument() {
        std::optional<Json> value = readValue();
        skipBlanks();
        if (!value || pos_ != text_.size()) return std::nullopt;
        return value;
    }

  private:
    // The cast matters: std::isspace is undefined for negative values, which a plain char above
    // 0x7F can have.
    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // Consumes c only when it is the next character after blanks. On a mismatch the character
    // stays, so a caller can try another one, as readArray does with ']' and then a value.
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Picks the reader from the first character without consuming it; each reader takes its own
    // opening mark. The literals true and false are not supported: they reach the number branch,
    // match no digit and give nothing.
    std::optional<Json> readValue() {
        skipBlanks();
        if (pos_ >= text_.size()) return std::nullopt;
        const char c = text_[pos_];
        if (c == '{') return readObject();
        if (c == '[') return readArray();
        if (c == '"') {
            std::optional<std::string> s = readString();
            if (!s) return std::nullopt;
            return Json{std::move(*s)};
        }
        // substr shortens its result at the end of the text, so a cut "nul" simply fails to match.
        if (text_.substr(pos_, 4) == "null") {
            pos_ += 4;
            return Json{nullptr};
        }
        // Exponents are not read: "1e5" would give 1 and leave "e5", which the caller then refuses
        // as stray text.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '-' || text_[pos_] == '.'))
            ++pos_;
        if (pos_ == start) return std::nullopt;
        return Json{std::stod(std::string(text_.substr(start, pos_ - start)))};
    }
    // Returns the text with its escapes undone, or nothing if it is malformed or unterminated. A
    // backslash and the character after it are consumed together, so an escaped quote doesn't end
    // the loop.
    std::optional<std::string> readString() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            // JSON forbids raw control characters in strings, so a trace that let an ESC byte
            // through unescaped fails here.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c == '\\') {
                if (pos_ >= text_.size()) return std::nullopt;
                c = text_[pos_++];
                if (c == 'u') {
                    if (pos_ + 4 > text_.size()) return std::nullopt;
                    const long code = std::stol(std::string(text_.substr(pos_, 4)), nullptr, 16);
                    pos_ += 4;
                    if (code >= 0x80) return std::nullopt;  // the trace escapes only ASCII
                    c = static_cast<char>(code);
                } else if (c != '"' && c != '\\' && c != '/') {
                    return std::nullopt;
                }
            }
            out.push_back(c);
        }
        // The loop stops at a quote or at the end of the text, so the blank skipping in take()
        // can't swallow any of the string here.
        if (!take('"')) return std::nullopt;
        return out;
    }
    std::optional<Json> readArray() {
        // The result can be ignored because readValue has already seen the bracket. The empty
        // array needs its own test, as the loop below expects at least one item.
        take('[');
        JsonArray items;
        if (take(']')) return Json{std::move(items)};
        // After a comma another value must follow: in "[1,]" readValue meets ']' and the whole
        // array is refused.
        do {
            std::optional<Json> item = readValue();
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        } while (take(','));
        if (!take(']')) return std::nullopt;
        return Json{std::move(items)};
    }
    // Works like readArray, with a quoted key and a colon before each value. A trailing comma
    // fails because readString finds no opening quote.
    std::optional<Json> readObject() {
        take('{');
        JsonObject members;
        if (take('}')) return Json{std::move(members)};
        do {
            skipBlanks();
            std::optional<std::string> key = readString();
            if (!key || !take(':')) return std::nullopt;
            std::optional<Json> item = readValue();
            if (!item) return std::nullopt;
            // emplace keeps the first value if a key comes twice.
            members.emplace(std::move(*key), std::move(*item));
        } while (take(','));
        if (!take('}')) return std::nullopt;
        return Json{std::move(members)};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Splits at line feeds. A last line without one still counts, a final line feed adds no empty
// line, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// ---- running vellox-render ---------------------------------------------------

class Trace : public RenderTest {
  protected:
    // Runs the renderer and returns its exit status, leaving the output in out_. Each call
    // replaces out_, so a test must look at it before rendering again. Arguments meant to be
    // refused don't belong here, since the first check expects a valid render request.
    int render(const std::vector<std::string>& args) {
        EXPECT_EQ(render::parseCommandLine(args).request, render::Request::Render);
        const RenderResult run = runRender(args);
        out_ = run.out;
        return run.status;
    }
    // The JSON trace of one scene, each line read back.
    std::vector<Json> jsonTrace(std::string_view scene) {
        // The scene stays on disk as S.RIP after the call, so a test can render it again with
        // other options, and a scene can name itself.
        writeFile("S.RIP", scene);
        render({"--trace=json", "S.RIP"});
        std::vector<Json> objects;
        for (const std::string& line : linesOf(out_)) {
            std::optional<Json> object = JsonReader(line).readDocument();
            EXPECT_TRUE(object) << "not one JSON value: " << line;
            // A line that can't be read fails the test but is left out of the result, so later
            // indexes shift; the tests print out_ when the count is wrong.
            if (object) objects.push_back(std::move(*object));
        }
        return objects;
    }

    std::string out_;
};

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// One scene for each kind of problem, and the kind it must be reported as.
struct WarningCase {
    // The kind is the name as it stands in the trace, compared as text and not through the enum.
    const char* kind;
    std::string scene;
    const char* detailPart;  // a piece of the detail that says why
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WarningCase. It keeps the control bytes of the scenes out of the test listing.
void PrintTo(const WarningCase& c, std::ostream* out) {
    *out << c.kind;
}

// "command-cut-short", third case: CommandCutShort_2.
std::string caseName(const ::testing::TestParamInfo<WarningCase>& info) {
    // GoogleTest wants unique names without dashes. The index counts through the whole table, not
    // within a kind: the first unknown-command case is UnknownCommand_3. A case inserted in the
    // middle therefore renames those after it.
    std::string name;
    bool upper = true;
    for (const char c : std::string_view(info.param.kind)) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        upper = false;
    }
    return name + "_" + std::to_string(info.index);
}

// Joins the render helpers of Trace with the parameter, so each table row runs in a fixture of its
// own.
class TraceWarnings : public Trace, public ::testing::WithParamInterface<WarningCase> {};

// Checks a case three ways: the warning itself, its count in the summary, and the exit status
// under --strict.
TEST_P(TraceWarnings, SceneReportsItsProblem) {
    const WarningCase& c = GetParam();
    const std::vector<Json> trace = jsonTrace(c.scene);
    bool found = false;
    for (const Json& object : trace) {
        // Command lines and the summary have no "warning" key, so has() must come first. Warnings
        // of other kinds are passed over, but every one of this kind must contain detailPart, not
        // just the first.
        if (!object.has("warning") || object["warning"].text() != c.kind) continue;
        found = true;
        EXPECT_EQ(object["file"].text(), "S.RIP");
        EXPECT_NE(object["detail"].text().find(c.detailPart), std::string::npos)
            << object["detail"].text();
    }
    EXPECT_TRUE(found) << c.kind << " not reported:\n" << out_;
    // The summary counts what was reported.
    ASSERT_FALSE(trace.empty());
    // The summary is the last line of the trace. The reference points into the local vector, so it
    // survives the second render below, which only replaces out_.
    const Json& summary = trace.back()["summary"];
    EXPECT_GE(summary["byWarning"][c.kind].number(), 1);
    EXPECT_EQ(render({"--strict", "S.RIP"}), render::kExitFailed);
}

// Must be defined before the table: both are built at run time, in the order they stand in this
// file. The 41 repeats there add up to 4100 bytes of host text.
const std::string kLongHostText(100, 'h');

// Details can be checked by hand. In "c1G" the operand is base 36, 1*36 + 16 = 52; in the
// content-ended case the 9 bytes are "SAUCE00", CR and LF, without the 0x1A. The nesting case
// calls S.RIP, the name jsonTrace gives the scene itself. "\x03" and "4hi" are separate literals
// because a hex escape takes in every hex digit that follows.
const WarningCase kWarningCases[] = {
    WarningCase{"command-cut-short", "!|L0000\r\n", "end of the file"},
    WarningCase{"command-cut-short", "!|L0000\r\n!|c05\r\n", "line end"},
    WarningCase{"bad-operand", "!|L00 01010\r\n", "0x20"},
    WarningCase{"unknown-command", "!|k\r\n", "level-0"},
    WarningCase{"unknown-command", "!|1z\r\n", "level-1"},
    WarningCase{"text-truncated", "!|T" + std::string(300, 'x') + "\r\n", "45 bytes"},
    WarningCase{"text-truncated", "!|1M00000010100000000" + std::string(120, 'h') + "\r\n",
                "host text"},
    WarningCase{"mouse-field-refused", "!" + repeated("|1M00000010100000000X", 128) + "\r\n",
                "table"},
    WarningCase{"host-text-shortened",
                "!" + repeated("|1M00000010100000000" + kLongHostText, 41) + "\r\n", "kept"},
    WarningCase{"icon-not-loaded", "!|1I00000000000NOSUCH\r\n", "NOSUCH.ICN: not found"},
    WarningCase{"scene-not-read", "!|1R00000000NOSUCH.RIP\r\n", "NOSUCH.RIP: not found"},
    WarningCase{"clipboard-file-unusable", "!|1\x1B$RCB$\r\n", "not found"},
    WarningCase{"screen-file-unusable", "!|1\x1B$RESTORE1$\r\n", "not found"},
    WarningCase{"file-not-written", "!|1W0..\\EVIL.ICN\r\n", "unsafe name"},
    WarningCase{"nesting-limit", "!|1R00000000S.RIP\r\n", "16 deep"},
    WarningCase{"polygon-points-dropped", "!|P7S" + repeated("0101", 280) + "\r\n", "62 values"},
    WarningCase{"font-fallback", "!|Y0B000100\r\n", "bitmap font"},
    WarningCase{"parameter-out-of-range", "!|W05\r\n", "does not accept"},
    WarningCase{"parameter-out-of-range", "!|c1G\r\n", "colour 52"},
    WarningCase{"ansi-ignored", "\x1b[?7hhello\r\n", "ESC[?7h: a private parameter byte"},
    WarningCase{"ansi-ignored", "\x1b[1;2;3;4;5m\r\n", "more than four parameters"},
    WarningCase{"ansi-ignored", "\x1b[5x\r\n", "final byte 'x'"},
    WarningCase{"parameter-saturated", "\x1b[99999C\r\n", "counts as 32767"},
    WarningCase{"wwiv-code",
                "\x03"
                "4hi\r\n",
                "Ctrl-C '4'"},
    WarningCase{"information-code", "\x0f\x0fN\r\n", "prints 'User Name'"},
    WarningCase{"information-code", "\x0fN\r\n", "both bytes dropped"},
    WarningCase{"content-ended", "hello\x1ASAUCE00\r\n", "(9 bytes"},
    WarningCase{"unknown-text-variable", "!|1\x1b$BEEP$ $DATE$ $NAME$\r\n",
                "$NAME$ is no text variable"}};

// Art mode's formats report these from art files, not scenes; their cases
// are in tests/art_formats_test.cpp.
constexpr std::string_view kArtFileKinds[] = {"art-data-cut", "art-format-broken",
                                              "art-code-ignored"};

// Every kind has a scene that shows it, and each name is its own.
TEST(TraceWarningKinds, EachHasACaseAndANameOfItsOwn) {
    // Walks the enum by number from 0, so a new kind fails here until it has a row in
    // kWarningCases or is listed in kArtFileKinds.
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kTraceWarningKinds; ++i) {
        const std::string_view name = traceWarningName(static_cast<TraceWarning>(i));
        EXPECT_TRUE(names.insert(name).second) << name;
        if (std::ranges::find(kArtFileKinds, name) != std::end(kArtFileKinds)) continue;
        EXPECT_TRUE(std::ranges::any_of(kWarningCases,
                                        [&](const WarningCase& c) { return name == c.kind; }))
            << name << " has no case";
    }
    EXPECT_EQ(names.size(), kTraceWarningKinds);
}

// Runs SceneReportsItsProblem once for each row of the table, under the name caseName makes.
INSTANTIATE_TEST_SUITE_P(EachKind, TraceWarnings, ::testing::ValuesIn(kWarningCases), caseName);

TEST_F(Trace, CommandLineGivesPlaceCommandAndDecodedOperands) {
    // After C++ unescaping the last text is "Say \| \\hi": the scene's backslash keeps '|' from
    // starting a command, and a doubled one stands for itself.
    const std::vector<Json> trace = jsonTrace("text\r\n!|L00001A0z|c0F|@0A0BSay \\| \\\\hi\r\n");
    ASSERT_EQ(trace.size(), 4U) << out_;

    const Json& line = trace[0];
    EXPECT_EQ(line["file"].text(), "S.RIP");
    // Offsets count from 0, lines and columns from 1.
    EXPECT_EQ(line["offset"].number(), 7);  // the '|' after "text", CR LF and '!'
    EXPECT_EQ(line["line"].number(), 2);
    EXPECT_EQ(line["column"].number(), 2);
    EXPECT_EQ(line["command"].text(), "|L");
    const JsonArray& args = line["args"].array();
    ASSERT_EQ(args.size(), 4U);
    EXPECT_EQ(args[0].number(), 0);
    EXPECT_EQ(args[1].number(), 0);
    // Operands are base-36 digit pairs: 1A is 1*36 + 10 = 46, and 0z is 35, the highest digit,
    // here in lower case.
    EXPECT_EQ(args[2].number(), 46);  // 1A
    EXPECT_EQ(args[3].number(), 35);  // 0z

    EXPECT_EQ(trace[1]["command"].text(), "|c");
    // "|L" and its eight digits take 10 columns from column 2, so the next command starts at 12.
    EXPECT_EQ(trace[1]["column"].number(), 12);
    EXPECT_EQ(trace[1]["args"].array()[0].number(), 15);

    // Texts come as read, after the escapes.
    EXPECT_EQ(trace[2]["command"].text(), "|@");
    ASSERT_EQ(trace[2]["args"].array().size(), 3U);
    EXPECT_EQ(trace[2]["args"].array()[2].text(), "Say | \\hi");

    const Json& summary = trace[3]["summary"];
    EXPECT_EQ(summary["commands"].number(), 3);
    EXPECT_EQ(summary["warnings"].number(), 0);
    EXPECT_EQ(summary["byCommand"]["|L"].number(), 1);
}

TEST_F(Trace, AbandonedCommandIsTracedBeforeItsWarning) {
    // The first |L has only two of its four operands before the line ends. The second '|' is at
    // offset 10: seven bytes of "!|L0000", CR, LF and '!'.
    writeFile("S.RIP", "!|L0000\r\n!|c05\r\n");
    render({"--trace", "S.RIP"});
    const std::vector<std::string> lines = linesOf(out_);
    ASSERT_EQ(lines.size(), 4U) << out_;
    EXPECT_EQ(lines[0], "S.RIP:1:2: offset 1: |L 0 0");
    // rfind with position 0 tests for a prefix, so the rest of the message may change freely. The
    // warning bears the place where the command began, not where the line ended.
    EXPECT_EQ(lines[1].rfind("S.RIP:1:2: offset 1: warning: command-cut-short: a line end", 0), 0U)
        << lines[1];
    // The '!' abandoned the line; the dispatcher reads on for a letter.
    EXPECT_EQ(lines[2], "S.RIP:2:2: offset 10: |c 5");
    EXPECT_EQ(lines[3],
              "S.RIP: summary: 2 commands (|L 1, |c 1), 1 warning "
              "(command-cut-short 1)");
}

// The file's last byte is delivered: a command there is run and placed.
TEST_F(Trace, ACommandThatIsTheFilesLastByteIsPlaced) {
    // The second '|' is at offset 6 and its letter at 7, the last of 8 bytes, with no line end to
    // close the command.
    const std::vector<Json> trace = jsonTrace("!|e\r\n!|e");
    ASSERT_EQ(trace.size(), 3U) << out_;
    EXPECT_EQ(trace[0]["offset"].number(), 1);
    EXPECT_EQ(trace[1]["offset"].number(), 6);
    EXPECT_EQ(trace[1]["line"].number(), 2);
    EXPECT_EQ(trace[2]["summary"]["commands"].number(), 2);
}

TEST_F(Trace, NestedSceneCommandsNameTheirOwnFile) {
    // The nested file must exist before jsonTrace runs. The order shows the path of control: the
    // |1R command, then the scene it calls, then the rest of S.RIP. One summary counts all three.
    writeFile("SUB.RIP", "!|c01\r\n");
    const std::vector<Json> trace = jsonTrace("!|1R00000000SUB.RIP|c02\r\n");
    ASSERT_EQ(trace.size(), 4U) << out_;
    EXPECT_EQ(trace[0]["command"].text(), "|1R");
    EXPECT_EQ(trace[0]["args"].array().back().text(), "SUB.RIP");
    EXPECT_EQ(trace[1]["file"].text(), "SUB.RIP");
    EXPECT_EQ(trace[1]["line"].number(), 1);
    EXPECT_EQ(trace[2]["file"].text(), "S.RIP");
    EXPECT_EQ(trace[2]["command"].text(), "|c");
    EXPECT_EQ(trace[3]["summary"]["commands"].number(), 3);
}

// A piece whose SAUCE names a font there is none of: drawn with the 8x16
// font, and the trace says so, alone or in one loop, and --strict fails.
TEST_F(Trace, AnArtFontStandInIsAWarning) {
    // A SAUCE record is 128 bytes: 7 + 83 + 4 = 94, then 2 + 10, then the 13-letter font name
    // padded with zeros to 22. Changing the name means changing its padding too. The zeros are
    // built by count because a plain literal would end at the first one.
    std::string record = "SAUCE00" + std::string(83, ' ') + std::string(4, '\0');
    record += std::string("\x01\x01", 2) + std::string(10, '\0');
    record += "Nonesuch 8x16" + std::string(9, '\0');
    // The 0x1A ends the drawn text, and the record must be the last thing in the file.
    writeFile("FONT.ANS", "Hello\r\n\x1a" + record);
    for (const char* loop : {"--jobs=1", "--one-loop"}) {
        EXPECT_EQ(render({loop, "--trace=text", "FONT.ANS"}), render::kExitOk) << loop;
        EXPECT_NE(out_.find("font-fallback"), std::string::npos) << loop << ": " << out_;
        EXPECT_NE(out_.find("Nonesuch 8x16"), std::string::npos) << loop << ": " << out_;
        // Comes after the checks of out_, which this run overwrites.
        EXPECT_EQ(render({loop, "--strict", "FONT.ANS"}), render::kExitFailed) << loop;
    }
}

TEST_F(Trace, StrictFailsOnlyWhenAFileHadAWarning) {
    // One scene without warnings and one with an unknown command. The order of the runs matters:
    // the check that BAD.png is absent must come before the run that renders both files.
    writeFile("GOOD.RIP", "!|L00001010\r\n");
    writeFile("BAD.RIP", "!|k\r\n");
    EXPECT_EQ(render({"--trace", "BAD.RIP"}), render::kExitOk);
    EXPECT_EQ(render({"--strict", "--trace=json", "BAD.RIP"}), render::kExitFailed);
    // A trace writes no pictures unless -o asks for them.
    EXPECT_FALSE(fs::exists(dir_ / "BAD.png"));
    EXPECT_EQ(render({"--strict", "GOOD.RIP"}), render::kExitOk);
    EXPECT_EQ(render({"--strict", "GOOD.RIP", "BAD.RIP"}), render::kExitFailed);
    // --strict alone renders as ever.
    EXPECT_TRUE(fs::exists(dir_ / "GOOD.png"));
    // The picture is written even though the run failed: --strict changes the exit status, not the
    // rendering.
    EXPECT_TRUE(fs::exists(dir_ / "BAD.png"));
}

// Calls the parser directly, because render() would count a usage error as a failure.
TEST_F(Trace, OptionsAreCheckedOnTheCommandLine) {
    EXPECT_EQ(render::parseCommandLine({"--trace=xml", "S.RIP"}).request,
              render::Request::UsageError);
    EXPECT_EQ(render::parseCommandLine({"--trace", "--text", "S.RIP"}).request,
              render::Request::UsageError);
    EXPECT_NE(render::usageText().find("--trace"), std::string::npos);
    EXPECT_NE(render::usageText().find("--strict"), std::string::npos);
}

TEST_F(Trace, TextListsEveryKindOfReadableText) {
    // The expected lines follow scene order. Colour sequences and the Ctrl-C code with its digit
    // vanish, the ^M that ends the host text isn't shown, and of "Icon<>Label" only the label is
    // listed.
    writeFile("S.RIP",
              "\x1b[1;31mHello\x1b[0m \x03"
              "1there\r\n"
              "!|@0000Drawn text|1M00000010100000000Sent^M\r\n"
              "!|1U000000000000000Icon<>Label\r\n");
    render({"--text", "S.RIP"});
    const std::vector<std::string> lines = linesOf(out_);
    const std::vector<std::string> expected = {"Hello there", "Drawn text", "Sent", "Label"};
    EXPECT_EQ(lines, expected) << out_;
}

// The text window's lines are what it drew: bytes the parser takes as no
// sequence are drawn as their glyphs, a full row goes on in the next, a
// cursor moved along the row leaves a blank.
TEST_F(Trace, TextIsWhatTheTextWindowDrew) {
    // Ninety letters overflow a row of the window yet must come back as one line. In the last case
    // five skipped columns give a single blank, and the jump to row 3 starts a new line without an
    // empty one for row 2.
    const std::string wide(90, 'w');
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"AB\x1bXCD\x03xEF\r\n", {"AB\u2190XCD\u2665xEF"}},
        {wide + "\r\nnext\r\n", {wide, "next"}},
        {"left\x1b[5Cright\x1b[3;1Hbelow\r\n", {"left right", "below"}},
    };
    for (const auto& [scene, expected] : cases) {
        writeFile("S.RIP", scene);
        render({"--text", "S.RIP"});
        EXPECT_EQ(linesOf(out_), expected) << out_;
    }
}

// Every example's texts, each line under its file's name.
TEST_F(Trace, TextOnTheExamples) {
    // Works on copies in the test's directory, leaving the source tree untouched; subdirectories
    // are skipped.
    for (const auto& entry : fs::directory_iterator(fs::path(VELLOX_SOURCE_DIR) / "examples"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_ / entry.path().filename());
    EXPECT_EQ(render({"--text", "*.RIP"}), render::kExitOk);
    const std::vector<std::string> lines = linesOf(out_);
    // Matches a whole line, file name included. The nested text is listed under NESTED.RIP, the
    // scene that was asked for, whereas the trace names the nested file.
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("BUTTONS.RIP: Messages")) << out_;        // a button label
    EXPECT_TRUE(has("PICKLIST.RIP: Pick a colour")) << out_;  // a pick list's title
    EXPECT_TRUE(has("NESTED.RIP: drawn in place")) << out_;   // a nested scene's text
    // No escape byte may leak into the listing, and with several files each line, even a blank
    // one, must carry its file's name.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_NE(line.find(".RIP: "), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vellox
