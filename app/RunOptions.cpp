/*
 * Reads the command line into a ParseResult and supplies the help text. The arguments are taken
 * from left to right, each is split into flag and value where it has an inline value, and the
 * value is checked before it is stored. The first bad argument ends the parse with an error
 * message; a repeated option overwrites its earlier value. A rule that depends on two options is
 * applied after the loop, when all of them are known.
 */
#include "app/RunOptions.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace easel {

namespace {
// The whole text must be the number: "12x", "", " 5" and "+5" all fail, as does a value too large
// for T. The type decides the rest: "-1" is refused for an unsigned T but read for a signed one,
// so callers check the range themselves.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

ParseResult ParseRunOptions(int argc, const char* const* argv) {
    ParseResult r;
    // Returns a copy of the result, so a branch can leave the parse with a single return. Options
    // read before the bad one are still set in it; callers have to look at `ok` first.
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits, so a value may hold more of them: --data-dir=a=b gives
            // the value "a=b". Single-dash arguments are left whole.
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                hasInline = true;
            }
        }
        // The flag's value: after '=' or as the next argument.
        auto need = [&]() -> bool {
            // An inline value counts as given even when it is empty, so options that need text
            // also test for that. Otherwise the next argument is used up whatever it looks like,
            // which lets --wallet -5 reach the range check instead of being read as an option.
            if (hasInline) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            r.options.help = true;
        } else if (arg == "--headless") {
            r.options.headless = true;
        } else if (arg == "--win-level") {
            r.options.winLevel = true;
        } else if (arg == "--debug-keys") {
            r.options.debugKeys = true;
        } else if (arg == "--debug-lines") {
            r.options.debugLines = true;
        } else if (arg == "--stats") {
            r.options.stats = true;
        } else if (arg == "--render-scale") {
            double v = 0;
            // need() has to run first, as it fills `value`. The range is tested as "not inside" so
            // that NaN, for which every comparison is false, is refused too.
            if (!need() || (value != "auto" && (!ParseNumber(value, v) || !(v >= 0.5 && v <= 1.0))))
                return fail("--render-scale needs auto or a number from 0.5 to 1");
            // Kept as text, since it may be the word auto as well as a number.
            r.options.renderScale = value;
        } else if (arg == "--shadows") {
            if (!need() || (value != "auto" && value != "off" && value != "low" && value != "medium" && value != "high"))
                return fail("--shadows needs auto, off, low, medium or high");
            r.options.shadows = value;
        } else if (arg == "--verbose" || arg == "-v") {
            r.options.verbose = true;
        } else if (arg == "--frames") {
            std::int64_t n = 0;
            // 0 is a real limit and differs from leaving the option out, which sets no frame count
            // at all.
            if (!need() || !ParseNumber(value, n) || n < 0) return fail("--frames needs a whole number of frames, 0 or more");
            r.options.frames = n;
        } else if (arg == "--seconds") {
            double s = 0;
            // The number parser also reads "inf" and "nan", and NaN would slip past the test for s
            // < 0, so both are refused here.
            if (!need() || !ParseNumber(value, s) || !std::isfinite(s) || s < 0)
                return fail("--seconds needs a number of seconds of game time, 0 or more");
            r.options.seconds = s;
        } else if (arg == "--scene") {
            int n = 0;
            if (!need() || !ParseNumber(value, n) || n < 0) return fail("--scene needs a build index, 0 or more");
            r.options.scene = n;
        } else if (arg == "--scene-file") {
            // The empty test catches --scene-file= with nothing after the sign.
            if (!need() || value.empty()) return fail("--scene-file needs a scene file");
            r.options.sceneFile = value;
        } else if (arg == "--sample") {
            // The bare flag is the sample; --sample=NAME picks another scene made in code.
            if (hasInline && value != "sample" && value != "full-shop" && value != "empty")
                return fail("--sample knows sample, full-shop and empty");
            r.options.sampleScene = true;
            // need() is not called here, so the bare flag leaves the next argument alone: in
            // "--sample --stats" the second is still read as its own option.
            r.options.sampleName = hasInline ? value : "sample";
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            // No test for a sign is needed: the unsigned type makes the parser refuse "-1" by
            // itself.
            if (!need() || !ParseNumber(value, n)) return fail("--seed needs a whole number");
            r.options.seed = n;
        } else if (arg == "--content") {
            if (!need() || value.empty()) return fail("--content needs a folder");
            r.options.contentDir = value;
        } else if (arg == "--data-dir") {
            if (!need() || value.empty()) return fail("--data-dir needs a folder");
            r.options.dataDir = value;
        } else if (arg == "--bot") {
            // The names stand here, in the error message and in the help text, and a new player
            // has to be added to all three.
            if (!need() || (value != "buy-areas" && value != "stock-shelves" && value != "shop" && value != "draw-and-sell" &&
                            value != "guide" && value != "level"))
                return fail("--bot knows these scripted players: buy-areas, stock-shelves, shop, draw-and-sell, guide, level");
            r.options.bot = value;
        } else if (arg == "--wallet") {
            int n = 0;
            // The value must fit an int, so with 32 bits 3000000000 is refused with the same
            // message as a negative number.
            if (!need() || !ParseNumber(value, n) || n < 0) return fail("--wallet needs a whole number of coins, 0 or more");
            r.options.wallet = n;
        } else if (arg == "--guide-seen") {
            r.options.guideSeen = true;
        } else if (arg == "--screenshot") {
            if (!need() || value.empty()) return fail("--screenshot needs a file name");
            r.options.screenshot = value;
        } else {
            // Plain words without a dash end up here as well. An inline value is already cut off,
            // so --foo=3 is reported as '--foo'.
            return fail("unknown option '" + arg + "' (see --help)");
        }
    }
    // The painter sells a picture from a level's open draw area. A level after the first is
    // reached past the first-time guide, which at level 2 still hides the only draw area until
    // a first drawing that nowhere else can be made: started there directly, a fresh game
    // starts past the guide, as `easel simulate --level N` does.
    if (r.options.bot == "draw-and-sell" && r.options.scene && *r.options.scene >= 2) r.options.guideSeen = true;
    // The rule for draw-and-sell stands after the loop so that --scene may come before or after
    // --bot on the command line.
    return r;
}

// Written by hand and not built from the parser, so a new option or a changed range has to be
// entered here as well. The adjacent literals join into one string, so each line needs its own
// "\n".
std::string RunOptionsHelp() {
    return "usage: easel [options]\n"
           "  --headless          run without a window (also the default when there is no display)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --scene INDEX       start in the scene with this build index instead of the boot scene\n"
           "  --scene-file FILE   play this scene file: inside the content folder (e.g. scenes/sample.json)\n"
           "                      or an absolute path\n"
           "  --sample            show the front end's sample scene (lit shapes, texts, a button)\n"
           "  --sample=full-shop  the render benchmark's full shop (12,040 pixels, 40 characters, a full\n"
           "                      interface); --sample=empty: its camera and light alone\n"
           "  --seed N            seed the game's randomness\n"
           "  --content DIR       the content folder (scenes, templates, data assets)\n"
           "  --data-dir DIR      the folder for saves, preferences, logs and analytics\n"
           "  --screenshot FILE   save the last frame as a PNG and quit (with --frames); without a\n"
           "                      display the frame is drawn off-screen; at the best quality unless\n"
           "                      --render-scale or --shadows fix a part\n"
           "  --stats             print frame times (median, p90, p99, worst) and draw calls at the end\n"
           "  --render-scale S    draw the scene at S (0.5 to 1) of the window's resolution, or auto\n"
           "  --shadows Q         shadow quality: off, low, medium, high or auto\n"
           "                      (both default to the preferences, else auto; F3 in the window shows\n"
           "                      the frame times)\n"
           "  --win-level         debug: win each level as soon as it is played\n"
           "  --debug-keys        debug: the L key wins the level\n"
           "  --debug-lines       debug: draw colliders, the navigation mesh and agents' paths\n"
           "  --bot buy-areas     a scripted player walks onto each plain area and buys it, then quits\n"
           "  --bot stock-shelves a scripted player buys an artist area and a shelf group, carries six\n"
           "                      paintings to two shelf groups, then quits\n"
           "  --bot shop          a scripted shopkeeper stocks shelves, serves the desk and collects the\n"
           "                      coins for ten minutes of game time (or --seconds), then quits\n"
           "  --bot draw-and-sell a scripted player paints a picture and sells it to a VIP, then quits\n"
           "                      (with --scene 2 or later, past the first-time guide)\n"
           "  --bot guide         a scripted new player follows the first-time guide from the first\n"
           "                      drawing to the upgrade stand (on a fresh data folder), then quits\n"
           "  --wallet N          a fresh game (no save yet) starts with N coins instead of none\n"
           "  --guide-seen        a fresh game starts as after the first-time guide: the whole shop\n"
           "                      shown, no looks (the scripted players but draw-and-sell want both)\n"
           "  (a scripted player that cannot reach its goal says why and exits with status 1)\n"
           "  --bot level         a scripted player plays the level to its gate: it runs the shop, paints\n"
           "                      for VIPs, buys areas, staff and upgrades, pays the gate,\n"
           "                      prints the game time to the win and quits\n"
           "  --verbose, -v       show the debug lines on the terminal too (they always go to the log\n"
           "                      file, logs/easel.log in the data folder)\n"
           "  --help              show this text\n";
}

}  // namespace easel
