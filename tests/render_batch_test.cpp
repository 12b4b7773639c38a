// vellox-render converting collections: command lines over a small tree of
// scenes, directories and packs made here, run through the renderer's own
// command line and run.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/png_image.h"
#include "render.h"
#include "shell/status_line.h"
#include "support/render_test.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// One letter is the smallest scene with something to see; it is drawn in colour 7, which several
// tests count. Its length of three bytes enters the size that --info reports.
constexpr std::string_view kLetterScene = "X\r\n";

using Result = RenderResult;

struct PackMember {
    std::string name;
    std::string bytes;
};

// The fixture's members are protected, so renderHere and textOf repeat two of them publicly for
// renderUnprivileged, a free function that gets the fixture as an argument.
class RenderBatch : public RenderTest {
  protected:
    // A real zip file, written with libarchive.
    void writeZip(const fs::path& name, const std::vector<PackMember>& members) {
        archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, (dir_ / name).c_str()), ARCHIVE_OK);
        for (const PackMember& member : members) {
            // Member names are stored exactly as given, also "../evil.ans" or an absolute path,
            // which the test of refused members needs. Size, type and permissions have to be set
            // before archive_write_header, as the header is written ahead of the data.
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, member.name.c_str());
            archive_entry_set_size(entry, static_cast<la_int64_t>(member.bytes.size()));
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_write_header(a, entry);
            archive_write_data(a, member.bytes.data(), member.bytes.size());
            archive_entry_free(entry);
        }
        // Closing writes the directory at the end of the zip file; before that the pack could not
        // be read.
        archive_write_close(a);
        archive_write_free(a);
    }
    Result render(const std::vector<std::string>& args, const std::string& input = "",
                  bool errorIsTerminal = false) {
        return runRender(args, input, errorIsTerminal);
    }
    std::string bytesOf(const fs::path& name) const {
        // Binary mode keeps picture bytes unchanged. A file that cannot be opened gives an empty
        // string and no test failure.
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    IndexedImage picture(const fs::path& name) const {
        auto image = readIndexedPng(dir_ / name);
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // this method has one to return. After a failure the test goes on with an empty image.
        EXPECT_TRUE(image) << name << " is not an indexed PNG";
        return image ? *image : IndexedImage{};
    }
    bool exists(const fs::path& name) const { return fs::exists(dir_ / name); }

  public:
    Result renderHere(const std::vector<std::string>& args) { return runRender(args); }
    std::string textOf(const fs::path& name) const { return bytesOf(name); }
};

int countColour(const IndexedImage& image, int colour) {
    // The colour is an index into the palette, not an RGB value, so the count does not depend on
    // what the palette makes of it.
    return static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), colour));
}

TEST_F(RenderBatch, ALongAbsolutePathIsRenderedAndItsStatusLineKeepsTheName) {
    // Each level adds at least 31 characters with its slash, so twelve of them exceed 300 whatever
    // the length of dir_.
    fs::path deep = "collection";
    for (int i = 0; i < 12; ++i)
        deep /= "a-directory-with-a-long-name-" + std::to_string(i);
    writeFile(deep / "scene.ans", kLetterScene);
    const std::string absolute = (dir_ / deep / "scene.ans").string();
    ASSERT_GT(absolute.size(), 300u);
    // Without -o the picture is written beside its scene, with the extension replaced. Scene mode
    // is forced because an .ans file would otherwise be drawn as art.
    const Result run = render({"--mode", "scene", "--status-line", absolute});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(exists(deep / "scene.png"));
    EXPECT_GT(countColour(picture(deep / "scene.png"), 15), 0) << "the status line is missing";

    const std::string text = statusTextFor(absolute, false);
    // A path too long for the line loses its beginning, not its end: three dots take the place of
    // the cut part, and the result fills the limit exactly. The call rfind(x, 0) can only match at
    // the start, so it tests for a prefix.
    EXPECT_EQ(text.rfind("...", 0), 0u) << text;
    EXPECT_NE(text.find("/scene.ans - any key to exit..."), std::string::npos) << text;
    EXPECT_EQ(text.size(), kStatusTextMax);
    // Paths a viewer can have keep their text.
    EXPECT_EQ(statusTextFor("ART\\CITY.RIP", false), "ART\\CITY.RIP - any key to exit...");
}

TEST_F(RenderBatch, DirectoriesAreWalkedIntoAMirrorTree) {
    writeFile("art/a.ans", kLetterScene);
    writeFile("art/B.Rip", kLetterScene);
    writeFile("art/notes.png", "not a scene");
    writeFile("art/.hidden.ans", kLetterScene);
    writeFile("art/sub/c.txt", kLetterScene);
    writeFile("art/sub/deep/d.NFO", kLetterScene);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Without -r only the top level is read. The hidden file and notes.png never appear. The
    // expected order has a before B, which a comparison of bytes would reverse. A list given with
    // --ext replaces the default one, and its entries match with or without the dot and in either
    // case, so .nfo finds d.NFO.
    const Case cases[] = {
        {{"-o", "out", "art"}, "out/a.png\nout/B.png\n"},
        {{"-r", "-o", "out", "art/"}, "out/a.png\nout/B.png\nout/sub/c.png\nout/sub/deep/d.png\n"},
        {{"-r", "--ext", "txt,.nfo", "-o", "out", "art"}, "out/sub/c.png\nout/sub/deep/d.png\n"},
        {{"-r", "art/sub"}, "art/sub/c.png\nart/sub/deep/d.png\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "out");
        const Result run = render(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.front();
    }
}

TEST_F(RenderBatch, TwoInputsForOnePictureStopTheRunBeforeItStarts) {
    writeFile("art/x.ans", kLetterScene);
    writeFile("art/x.rip", kLetterScene);
    writeFile("other/x.ans", kLetterScene);
    // x.ans and x.rip differ only in the extension, which .png replaces, so both would become
    // out/x.png.
    const Result walk = render({"-o", "out", "art"});
    EXPECT_EQ(walk.status, 2);
    EXPECT_NE(walk.err.find("would both be written to"), std::string::npos) << walk.err;
    // Files named one by one go straight into the output directory without their own folders, so
    // equal names from two directories collide as well. Status 2 marks a usage error, and neither
    // run may have written a picture.
    const Result named = render({"-o", "out", "art/x.ans", "other/x.ans"});
    EXPECT_EQ(named.status, 2);
    EXPECT_FALSE(exists("out/x.png"));
}

TEST_F(RenderBatch, ABrokenFileIsNamedAndTheOthersAreWritten) {
    writeFile("art/1.ans", kLetterScene);
    writeFile("art/3.ans", kLetterScene);
    // A link to a file that does not exist is listed by the directory walk but cannot be opened.
    // Unlike a file without read permission, it fails for root too.
    fs::create_symlink(dir_ / "nowhere.ans", dir_ / "art" / "2.ans");
    writeFile("bad.zip", "this is no zip file");
    // Three kinds of bad input come together with two good files: a broken link found by the walk,
    // a file that is no zip, and a name that does not exist. The status is 1 if anything failed,
    // but the good files are still drawn.
    const Result run = render({"-o", "out", "art", "bad.zip", "GONE.RIP"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "out/1.png\nout/3.png\n");
    EXPECT_NE(run.err.find("vellox-render: art/2.ans: cannot read the file"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vellox-render: bad.zip: cannot read the pack"), std::string::npos);
    EXPECT_NE(run.err.find("vellox-render: GONE.RIP: no such file"), std::string::npos);
    // No temporary file is left.
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST_F(RenderBatch, PicturesDoNotDependOnTheNumberOfJobs) {
    // Copied without the recursive option, so only the files directly in examples are used and its
    // subdirectories are left out.
    fs::copy(fs::path(VELLOX_SOURCE_DIR) / "examples", dir_ / "examples");
    const Result one = render({"-j", "1", "-o", "one", "examples"});
    const Result eight = render({"--jobs=8", "-o", "eight", "examples"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(eight.status, 0) << eight.err;
    std::string expectedOut;
    for (const auto& entry : fs::directory_iterator(dir_ / "one")) {
        const fs::path name = entry.path().filename();
        EXPECT_EQ(bytesOf(fs::path("one") / name), bytesOf(fs::path("eight") / name)) << name;
    }
    // Standard output has to list the pictures in the same order for one job and for eight. The
    // directory name is replaced first, so that "one/A.png" becomes "eight/A.png"; the loop ends
    // because "eight/" does not contain "one/".
    std::string renamed = one.out;
    for (std::size_t at; (at = renamed.find("one/")) != std::string::npos;)
        renamed.replace(at, 4, "eight/");
    EXPECT_EQ(renamed, eight.out);
}

TEST_F(RenderBatch, AFileAfterAPaletteChangeEqualsItsSoloPictureUnlessInOneLoop) {
    // The first scene only selects a blue background and leaves it set. Files rendered on their
    // own must not notice; with --one-loop the state carries over, so there 2.RIP has to differ
    // from its solo picture.
    writeFile("1.RIP", "\x1b[44m\r\n");
    writeFile("2.RIP", kLetterScene);
    ASSERT_EQ(render({"-o", "solo.png", "2.RIP"}).status, 0);
    ASSERT_EQ(render({"-o", "each", "1.RIP", "2.RIP"}).status, 0);
    ASSERT_EQ(render({"--one-loop", "-o", "loop", "1.RIP", "2.RIP"}).status, 0);
    EXPECT_EQ(bytesOf("each/2.png"), bytesOf("solo.png"));
    EXPECT_NE(bytesOf("loop/2.png"), bytesOf("solo.png"));
}

TEST_F(RenderBatch, ScaleAndAspectKeepTheIndexes) {
    writeFile("A.RIP", kLetterScene);
    ASSERT_EQ(render({"-o", "plain.png", "A.RIP"}).status, 0);
    ASSERT_EQ(render({"--scale", "2", "-o", "double.png", "A.RIP"}).status, 0);
    ASSERT_EQ(render({"--aspect", "-o", "aspect.png", "A.RIP"}).status, 0);
    ASSERT_EQ(render({"--aspect", "--scale=3", "-o", "both.png", "A.RIP"}).status, 0);
    const IndexedImage plain = picture("plain.png");
    const IndexedImage twice = picture("double.png");
    ASSERT_EQ(twice.width, 1280);
    ASSERT_EQ(twice.height, 700);
    // Samples the lower right pixel of the 2x2 block that each source pixel becomes, at every
    // seventh row and third column. Any blending or shift by one pixel would give a different
    // index.
    for (int y = 0; y < 350; y += 7)
        for (int x = 0; x < 640; x += 3)
            ASSERT_EQ(twice.at(2 * x + 1, 2 * y + 1), plain.at(x, y)) << x << "," << y;
    const IndexedImage aspect = picture("aspect.png");
    EXPECT_EQ(aspect.width, 640);
    EXPECT_EQ(aspect.height, 480);
    EXPECT_EQ(aspect.palette, plain.palette);
    // Stretching 350 rows to 480 repeats some rows, so the number of lit pixels grows by about
    // 480/350. The count is scaled back and both sides are compared in tens, as it depends on
    // which rows were repeated.
    EXPECT_EQ(countColour(aspect, 7) * 350 / 480 / 10, countColour(plain, 7) / 10);
    const IndexedImage both = picture("both.png");
    EXPECT_EQ(both.width, 1920);
    EXPECT_EQ(both.height, 1440);
    EXPECT_EQ(render({"--scale", "0", "A.RIP"}).status, 2);
}

TEST_F(RenderBatch, TallPicturesHoldEveryTextLine) {
    std::string lines;
    for (int i = 1; i <= 100; ++i)
        lines += "Line " + std::to_string(i) + "\r\n";
    writeFile("LONG.TXT", lines);
    writeFile("SHORT.TXT", "Line 1\r\n");
    ASSERT_EQ(render({"--tall", "-o", "tall", "LONG.TXT", "SHORT.TXT"}).status, 0);
    ASSERT_EQ(render({"-o", "plain", "LONG.TXT", "SHORT.TXT"}).status, 0);
    const IndexedImage tall = picture("tall/LONG.png");
    const IndexedImage plain = picture("plain/LONG.png");
    // 101 rows of text (the cursor ends on the row after the last line) in
    // a window of 44: 57 rows scrolled out above the screen.
    ASSERT_EQ(tall.width, 640);
    // The 57 rows that scrolled out are eight pixels high each, 456 together, and stand above the
    // normal screen of 350: the picture is 806 pixels high. The comparison that follows skips
    // those 456 rows of 640 pixels and expects the plain picture unchanged below them.
    ASSERT_EQ(tall.height, 350 + 57 * 8);
    EXPECT_TRUE(
        std::equal(plain.pixels.begin(), plain.pixels.end(), tall.pixels.begin() + 57 * 8 * 640));
    // "Line 1" is in the first row, and each row above the screen has text.
    for (int row = 0; row < 57; ++row) {
        // Counts the pixels that are not background in the first 48 columns, the width of six
        // characters, which covers "Line" and the start of the number. A row left blank by the
        // scrolling would count zero.
        int lit = 0;
        for (int y = row * 8; y < row * 8 + 8; ++y)
            for (int x = 0; x < 48; ++x)
                lit += tall.at(x, y) != 0;
        EXPECT_GT(lit, 0) << "row " << row;
    }
    // A text that never scrolls has no rows to add, so --tall must give the same file byte for
    // byte.
    EXPECT_EQ(bytesOf("tall/SHORT.png"), bytesOf("plain/SHORT.png"));
    // In one loop each file's picture holds its own rows only.
    ASSERT_EQ(render({"--one-loop", "--tall", "-o", "loop", "LONG.TXT", "SHORT.TXT"}).status, 0);
    EXPECT_EQ(picture("loop/LONG.png").height, 350 + 57 * 8);
    // With --aspect the tall picture keeps its stretch.
    ASSERT_EQ(render({"--tall", "--aspect", "-o", "both.png", "LONG.TXT"}).status, 0);
    // The 806 rows are stretched by 480/350 and rounded to the nearest whole number by adding half
    // the divisor: (386880 + 175) / 350 = 1105.
    EXPECT_EQ(picture("both.png").height, (806 * 480 + 175) / 350);
}

std::string sauceRecord(const std::string& title, const std::string& author,
                        const std::string& group, const std::string& date) {
    // Builds the 128 bytes of a SAUCE record: the seven characters here and fields of 35, 20, 20
    // and 8 make 90, and zeros fill the other 38, among them the data type and file type.
    std::string record = "SAUCE00";
    auto field = [&record](const std::string& text, std::size_t width) {
        // A long text is cut to the field and a short one padded with spaces. The call to min
        // keeps the unsigned subtraction from wrapping around when the text is longer than the
        // field.
        record += text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
    };
    field(title, 35);
    field(author, 20);
    field(group, 20);
    field(date, 8);
    record += std::string(128 - record.size(), '\0');
    return record;
}

TEST_F(RenderBatch, SauceGoesIntoTextChunksAndInfo) {
    // The byte 0x1a ends the text and the record follows it at the very end of the file, so the
    // art itself is still the three bytes of the letter line.
    writeFile("ART.ANS", std::string(kLetterScene) + "\x1a" +
                             sauceRecord("Night City", "Someone", "The Group", "19960214"));
    const Result run = render({"-o", "art.png", "ART.ANS"});
    ASSERT_EQ(run.status, 0) << run.err;
    const IndexedImage image = picture("art.png");
    const PngTextChunks expected = {{"Title", "Night City"},
                                    {"Author", "Someone"},
                                    {"Group", "The Group"},
                                    {"Creation Time", "1996-02-14"}};
    EXPECT_EQ(image.text, expected);

    const Result info = render({"--info", "ART.ANS"});
    ASSERT_EQ(info.status, 0) << info.err;
    // The size is that of the whole file: three bytes of text, the end mark and the record of 128
    // make 132. The record's eight date digits come out with hyphens, and the height of 16 is one
    // text line.
    EXPECT_NE(info.out.find("ART.ANS: 132 bytes, picture 640x16, title \"Night City\", author "
                            "\"Someone\", group \"The Group\", date 1996-02-14"),
              std::string::npos)
        << info.out;
    EXPECT_FALSE(exists("ART.png"));
}

// Each file gets its own mode, on its own, several at once and in one loop
// alike: auto draws the .ANS and the SAUCE text as art (one line of 8x16
// cells), the scene on the RIP terminal's screen; --mode forces one.
TEST_F(RenderBatch, EachFileIsDrawnInTheModeChosenForIt) {
    writeFile("A.RIP", kLetterScene);
    writeFile("B.ANS", kLetterScene);
    // A .TXT whose SAUCE says ANSI art (data type 1, file type 1).
    writeFile("C.TXT", std::string(kLetterScene) + "\x1a" + "SAUCE00" + std::string(83, ' ') +
                           std::string(4, '\0') + "\x01\x01" + std::string(32, '\0'));
    // A height of 350 is the RIP screen and 16 a single row of art, so the height alone tells
    // which mode was used. C.TXT is drawn as art only because of its record: the 7 and 83 bytes
    // before the four zeros put the two type bytes at offsets 94 and 95.
    const struct {
        std::vector<std::string> options;
        std::array<int, 3> heights;
    } cases[] = {
        {{}, {350, 16, 16}},
        {{"-j", "3"}, {350, 16, 16}},
        {{"--one-loop"}, {350, 16, 16}},
        {{"--mode", "scene"}, {350, 350, 350}},
        {{"--mode=art", "--one-loop"}, {16, 16, 16}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        // The slash after "out" marks it as a directory.
        args.insert(args.end(), {"-o", "out/", "A.RIP", "B.ANS", "C.TXT"});
        const Result run = render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const char* names[] = {"out/A.png", "out/B.png", "out/C.png"};
        for (std::size_t i = 0; i < 3; ++i) {
            const IndexedImage image = picture(names[i]);
            EXPECT_EQ(image.height, c.heights[i]) << names[i] << " with " << c.options.size();
            EXPECT_GT(countColour(image, 7), 0) << names[i] << ": the letter is missing";
        }
    }
}

// The icon DOT.ICN is one pixel of colour 13; the scene draws it at (40,40).
const std::string kDotIcon("\0\0\0\0\x80\x80\x00\x80\0\0", 10);
// The position is in base 36: 14 is 1*36+4 = 40, for x and y alike. The icon is named without its
// extension, so the renderer has to find DOT.ICN by itself.
constexpr std::string_view kIconScene = "!|1I141401000DOT\r\n";

TEST_F(RenderBatch, APackIsWalkedInMemoryWithItsOwnIcons) {
    writeZip("art pack.zip", {{"DOT.ICN", kDotIcon},
                              {"SCENE.RIP", std::string(kIconScene)},
                              {"sub/text.ans", std::string(kLetterScene)},
                              {"readme.png", "no scene"}});
    const Result run = render({"-o", "out", "art pack.zip"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The pack's name without .zip becomes a directory, and the members keep their own folders
    // below it. The icon and the readme give no picture.
    EXPECT_EQ(run.out, "out/art pack/SCENE.png\nout/art pack/sub/text.png\n");
    EXPECT_EQ(picture("out/art pack/SCENE.png").at(40, 40), 13);
    // The icon was found although it never reached the disk: neither it nor the scene may appear
    // in dir_.
    EXPECT_FALSE(exists("DOT.ICN"));
    EXPECT_FALSE(exists("SCENE.RIP"));

    const Result beside = render({"art pack.zip"});
    ASSERT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(beside.out, "art pack/SCENE.png\nart pack/sub/text.png\n");
}

TEST_F(RenderBatch, ADeepSceneFindsTheIconsBesideIt) {
    // The four long folder names make a path of over 120 characters, well above the 66 that an
    // icon name may have, so that bound must not be applied to the scene's directory.
    fs::path deep = "art";
    for (int i = 0; i < 4; ++i)
        deep /= "a-directory-with-a-long-name-" + std::to_string(i);
    writeFile(deep / "DOT.ICN", kDotIcon);
    writeFile(deep / "SCENE.RIP", kIconScene);
    const Result run = render({"-r", "-o", "out", "art"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The output tree begins below the directory that was named, so "art" is taken off the path
    // before "out" is put in front.
    EXPECT_EQ(picture(fs::path("out") / deep.lexically_relative("art") / "SCENE.png").at(40, 40),
              13);
}

TEST_F(RenderBatch, IconsComeFromTheDirectoryGivenWithoutAPrompt) {
    writeFile("elsewhere/DOT.ICN", kDotIcon);
    writeFile("scenes/SCENE.RIP", kIconScene);
    const Result found = render({"--icons", "elsewhere", "-o", "found.png", "scenes/SCENE.RIP"});
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(picture("found.png").at(40, 40), 13);
    // A folder of any length: the bound of 66 characters is the icon name's.
    const fs::path deep = "home/user/Documents/BBS art collection/icons, as they came";
    writeFile(deep / "DOT.ICN", kDotIcon);
    const std::string folder = (dir_ / deep).string();
    ASSERT_GT(folder.size(), 66u);
    // The trace goes to standard output. Looking there for icon-not-loaded tells a failed load
    // apart from an icon that was loaded and drawn somewhere else.
    const Result deepFound =
        render({"--icons", folder, "--trace", "-o", "deep.png", "scenes/SCENE.RIP"});
    ASSERT_EQ(deepFound.status, 0) << deepFound.err;
    EXPECT_EQ(deepFound.out.find("icon-not-loaded"), std::string::npos) << deepFound.out;
    EXPECT_EQ(picture("deep.png").at(40, 40), 13);
    // Without it nothing holds icons: the viewer would ask, the renderer
    // takes no answer, and says nothing of it unless asked to.
    const Result none = render({"-o", "none.png", "scenes/SCENE.RIP"}, "elsewhere\n");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.err, "");
    EXPECT_NE(picture("none.png").at(40, 40), 13);
    const Result verbose = render({"--verbose", "-o", "none.png", "scenes/SCENE.RIP"});
    EXPECT_NE(verbose.err.find("Path to RIP icons: "), std::string::npos) << verbose.err;
}

TEST_F(RenderBatch, PackMembersThatClimbOutOrInflateTooFarAreRefused) {
    // One name climbs out of the pack's directory and one is absolute. Each is refused by name and
    // makes the status 1, while the third member is still rendered.
    writeZip("climb.zip", {{"../evil.ans", std::string(kLetterScene)},
                           {"/etc/abs.ans", std::string(kLetterScene)},
                           {"good.ans", std::string(kLetterScene)}});
    const Result climb = render({"-o", "out", "climb.zip"});
    EXPECT_EQ(climb.status, 1);
    EXPECT_EQ(climb.out, "out/climb/good.png\n");
    EXPECT_NE(climb.err.find("climb.zip/../evil.ans: refused"), std::string::npos) << climb.err;
    EXPECT_NE(climb.err.find("abs.ans: refused"), std::string::npos) << climb.err;
    EXPECT_FALSE(exists("evil.png"));

    // 65 MiB of one repeated letter shrink to less than 1 MiB in the zip, which the next line
    // makes sure of. The size of the pack therefore gives no warning, and the limit has to apply
    // to the bytes of the unpacked member.
    writeZip("bomb.zip", {{"big.ans", std::string(std::size_t{65} << 20, 'A')}});
    ASSERT_LT(fs::file_size(dir_ / "bomb.zip"), std::uintmax_t{1} << 20);
    const Result bomb = render({"-o", "out", "bomb.zip"});
    EXPECT_EQ(bomb.status, 1);
    EXPECT_NE(bomb.err.find("bomb.zip: cannot read the pack: big.ans: a member holds more than"),
              std::string::npos)
        << bomb.err;
    EXPECT_FALSE(exists("out/bomb"));
}

TEST_F(RenderBatch, StandardInputToStandardOutput) {
    // The first "-" sends the picture to standard output and the second reads the scene from
    // standard input. The output holds the picture alone, without the usual line naming a file, so
    // it can be saved as it is.
    const Result run = render({"-o", "-", "-"}, std::string(kLetterScene));
    ASSERT_EQ(run.status, 0) << run.err;
    writeFile("piped.png", run.out);
    writeFile("A.RIP", kLetterScene);
    ASSERT_EQ(render({"-o", "file.png", "A.RIP"}).status, 0);
    EXPECT_EQ(picture("piped.png").pixels, picture("file.png").pixels);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(run.out.substr(1, 3), "PNG");

    // Standard output can take one picture, so two inputs are a usage error even if they are the
    // same file.
    EXPECT_EQ(render({"-o", "-", "A.RIP", "A.RIP"}).status, 2);
}

TEST_F(RenderBatch, TheManifestHasOneLinePerInput) {
    writeFile("GOOD.ANS", std::string(kLetterScene) + "\x1a" +
                              sauceRecord("A \"quoted\" title", "Me", "", "20011231"));
    const Result run = render({"--manifest", "list.jsonl", "-o", "out", "GOOD.ANS", "GONE.ANS"});
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(bytesOf("list.jsonl"));
    std::string good, gone, extra;
    ASSERT_TRUE(std::getline(lines, good));
    ASSERT_TRUE(std::getline(lines, gone));
    EXPECT_FALSE(std::getline(lines, extra));
    // The time taken differs from run to run, so only the text up to "milliseconds" is compared,
    // and the closing brace is checked on its own. Quotes in the title are escaped, and an empty
    // group is written as an empty string.
    EXPECT_EQ(
        good.rfind("{\"path\":\"GOOD.ANS\",\"output\":\"out/GOOD.png\",\"status\":\"rendered\","
                   "\"width\":640,\"height\":16,\"sauce\":{\"title\":\"A \\\"quoted\\\" "
                   "title\",\"author\":\"Me\",\"group\":\"\",\"date\":\"2001-12-31\"},"
                   "\"milliseconds\":",
                   0),
        0u)
        << good;
    EXPECT_EQ(good.back(), '}');
    // A failed input gets a line as well, in its place in the order, with null for the output and
    // a reason instead of the size.
    EXPECT_EQ(gone.rfind("{\"path\":\"GONE.ANS\",\"output\":null,\"status\":\"failed\","
                         "\"reason\":\"no such file\",\"milliseconds\":",
                         0),
              0u)
        << gone;
}

TEST_F(RenderBatch, QuietByDefaultAndTheStartUpShownWhenVerbose) {
    writeFile("A.RIP", kLetterScene);
    const Result quiet = render({"-o", "a.png", "A.RIP"});
    EXPECT_EQ(quiet.err, "");
    const Result verbose = render({"--verbose", "-o", "a.png", "A.RIP"});
    EXPECT_NE(verbose.err.find("Vellox "), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("1 rendered, 0 failed"), std::string::npos) << verbose.err;

    // On a terminal: one progress line, rewritten in place, then the summary.
    writeFile("B.RIP", kLetterScene);
    // The last argument makes the renderer treat its error stream as a terminal, which turns on
    // the progress line. The carriage return at its start is what rewrites it in place. File names
    // still go to standard output alone.
    const Result terminal = render({"-o", "out", "A.RIP", "B.RIP", "GONE.RIP"}, "", true);
    EXPECT_NE(terminal.err.find("\rvellox-render: 2 of 3 files, "), std::string::npos)
        << terminal.err;
    EXPECT_NE(terminal.err.find(" files/s, "), std::string::npos);
    EXPECT_NE(terminal.err.find("2 rendered, 1 failed"), std::string::npos) << terminal.err;
    EXPECT_EQ(terminal.out, "out/A.png\nout/B.png\n");
    const Result silenced = render({"--quiet", "-o", "out", "A.RIP"}, "", true);
    EXPECT_EQ(silenced.err, "");
}

// A run as a user without root's right to read every directory: root reads
// a directory whatever its mode, so the run drops to "nobody" in a child.
Result renderUnprivileged(RenderBatch& test, const fs::path& dir,
                          const std::vector<std::string>& args) {
    // Without root the permissions already apply, so no child is needed and the result comes back
    // directly.
    if (::geteuid() != 0) return test.renderHere(args);
    constexpr uid_t kNobody = 65534;
    // The child runs as another user and has to create the pictures and its two result files in
    // here.
    fs::permissions(dir, fs::perms::all);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to be changed first: after setuid the process no longer has the right to
        // do it. Status 126 tells a failure here apart from the renderer's own results.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        const Result run = test.renderHere(args);
        // The child works on a copy of the parent's memory, so its texts go back through files.
        // Each stream is a temporary that is closed, and so written out, at the end of its
        // statement; _exit would not flush it. _exit also keeps the child from running the rest of
        // the test program.
        std::ofstream(dir / ".stderr") << run.err;
        std::ofstream(dir / ".stdout") << run.out;
        ::_exit(run.status);
    }
    int status = -1;
    Result result;
    // The status is taken over only if the child ended by itself. After a failed fork or a death
    // by signal the result keeps its initial status.
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.err = test.textOf(".stderr");
    result.out = test.textOf(".stdout");
    return result;
}

TEST_F(RenderBatch, InputsThatGiveNoPictureAreNamedWithTheReason) {
    writeFile("art/a.ans", kLetterScene);
    writeFile("art/locked/b.ans", kLetterScene);
    fs::create_directories(dir_ / "empty");
    writeZip("docs.zip", {{"readme.doc", "no scene"}});
    // The lock comes after b.ans has been written, as nothing can be created in the directory
    // afterwards. It is lifted straight after the run, before the checks, so the directory can be
    // read and removed again.
    fs::permissions(dir_ / "art" / "locked", fs::perms::none);
    const Result run =
        renderUnprivileged(*this, dir_, {"-r", "-o", "out", "art", "empty", "docs.zip"});
    fs::permissions(dir_ / "art" / "locked", fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "out/a.png\n");
    for (const char* message :
         {"vellox-render: art/locked: cannot read the directory: Permission denied\n",
          "vellox-render: empty: no scene or text file in the directory\n",
          "vellox-render: docs.zip: no scene or text file in the pack\n"})
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

TEST_F(RenderBatch, AnOutputNamedLikeAPictureTakesOnePicture) {
    writeFile("one.ans", kLetterScene);
    writeFile("two-a.ans", kLetterScene);
    writeFile("two-b.ans", kLetterScene);
    writeFile("art/c.ans", kLetterScene);
    struct Case {
        std::vector<std::string> inputs;
        int status;
    };
    // The patterns reach the renderer as written and it expands them itself. "on?.ans" matches one
    // file and is accepted, "two-*.ans" matches two and is not. A directory is refused even with a
    // single scene in it, and a pattern without a match is a failed input with status 1.
    const Case cases[] = {
        {{"one.ans", "two-a.ans"}, 2},
        {{"two-*.ans"}, 2},
        {{"art"}, 2},
        {{"on?.ans"}, 0},
        {{"none*.ans"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-o", "pic.png"};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        const Result run = render(args);
        EXPECT_EQ(run.status, c.status) << c.inputs.front() << ": " << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("-o pic.png names one picture, but the arguments stand for "
                                   "several: give a directory for them"),
                      std::string::npos)
                << run.err;
        }
        // The picture must exist in exactly the case that succeeded. The next line rules out that
        // the renderer made a directory called pic.png to hold several pictures.
        EXPECT_EQ(fs::is_regular_file(dir_ / "pic.png"), c.status == 0) << c.inputs.front();
        EXPECT_FALSE(fs::is_directory(dir_ / "pic.png")) << c.inputs.front();
        // Removed so that the next case cannot pass or fail because of this one's picture;
        // removing a missing file does nothing.
        fs::remove(dir_ / "pic.png");
    }
}

TEST_F(RenderBatch, AUsageErrorLeavesTheManifestUnwrittenAndNamesTheOptionsGiven) {
    writeZip("art.zip", {{"a.ans", std::string(kLetterScene)}});
    for (const char* option : {"--one-loop", "--animate"}) {
        std::vector<std::string> args = {"--manifest", "list.jsonl", option};
        // Only --animate takes a value, so the file name has to be added right behind it, before
        // the input.
        if (std::string_view(option) == "--animate") args.push_back("show.gif");
        args.push_back("art.zip");
        const Result run = render(args);
        EXPECT_EQ(run.status, 2);
        // The whole error text is compared, so the message must name just the option that was
        // given and not the other. Both options accept files and directories but no pack, and the
        // complaint names the first member found inside it.
        EXPECT_EQ(run.err, "vellox-render: art.zip/a.ans: " + std::string(option) +
                               " takes files and directories, not packs or standard input\n");
        // The manifest must not exist either, so the command line has to be checked before any
        // output file is opened.
        EXPECT_FALSE(exists("list.jsonl"));
        EXPECT_FALSE(exists("show.gif"));
    }
}

}  // namespace
}  // namespace vellox
