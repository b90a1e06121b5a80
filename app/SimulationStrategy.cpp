/*
 * Turns JSON text into a checked SimulationStrategy. LoadSimulationStrategy reads a file whole and
 * passes its text to ParseSimulationStrategy, which walks the object's keys, has a Reader check
 * each value's type and range, and stops at the first fault. The caller's strategy is written only
 * once everything has passed; otherwise the error string holds the reason.
 */
#include "app/SimulationStrategy.h"

#include <fstream>
#include <sstream>

#include "platform/data/Fields.h"
#include "platform/data/JsonText.h"

namespace easel {

namespace {

// Stream formatting drops trailing zeros, so 0.005f reads as 0.005 in a message, where
// std::to_string would give 0.005000.
std::string Num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

struct Reader {
    const std::string& name;
    std::string& error;
    bool Fail(const std::string& key, const std::string& what) {
        error = name + ": /" + key + ": " + what;
        return false;
    }
    bool Number(const Json& v, const std::string& key, float lo, float hi, float& out) {
        // Compared as a double against the widened float bounds: 0.005f lies just below 0.005 and
        // 0.1f just above 0.1, so either limit typed in the file passes.
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
            return Fail(key, "expected a number from " + Num(lo) + " to " + Num(hi));
        out = v.get<float>();
        return true;
    }
    bool Whole(const Json& v, const std::string& key, int lo, int hi, int& out) {
        // Compared as long long before narrowing: 4294967299 is refused here, while read straight
        // into a 32-bit int it could wrap to 3 and pass.
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            return Fail(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = v.get<int>();
        return true;
    }
    bool Flag(const Json& v, const std::string& key, bool& out) {
        if (!v.is_boolean()) return Fail(key, "expected true or false");
        out = v.get<bool>();
        return true;
    }
};

}  // namespace

bool ParseSimulationStrategy(const std::string& text, const std::string& name, SimulationStrategy& out,
                             std::string& error) {
    Json doc;
    std::string why;
    if (!ParseJson(text, doc, &why)) {
        error = name + ": " + why;
        return false;
    }
    if (!doc.is_object()) {
        // The pointer between the two colons is empty, which in JSON Pointer names the whole
        // document.
        error = name + ": : expected an object of strategy settings";
        return false;
    }
    SimulationStrategy s;
    Reader r{name, error};
    for (const auto& [key, v] : doc.items()) {
        bool ok = true;
        if (key == "timeStep") ok = r.Number(v, key, 0.005f, 0.1f, s.timeStep);
        else if (key == "fixedStep") ok = r.Number(v, key, 0.005f, 0.05f, s.fixedStep);
        else if (key == "maxMinutes") ok = r.Number(v, key, 0.1f, 600, s.maxMinutes);
        else if (key == "sampleSeconds") ok = r.Number(v, key, 0.5f, 600, s.sampleSeconds);
        else if (key == "queueBeforeServing") ok = r.Whole(v, key, 1, 5, s.queueBeforeServing);
        else if (key == "waitBeforeServing") ok = r.Number(v, key, 0, 40, s.waitBeforeServing);
        else if (key == "draw") ok = r.Flag(v, key, s.draw);
        else if (key == "hireStaff") ok = r.Flag(v, key, s.hireStaff);
        else if (key == "buyUpgrades") ok = r.Flag(v, key, s.buyUpgrades);
        else if (key == "buyPlainAreas") ok = r.Flag(v, key, s.buyPlainAreas);
        else if (key == "watchAdverts") ok = r.Flag(v, key, s.watchAdverts);
        else ok = r.Fail(key, "unknown setting");
        if (!ok) return false;
    }
    // Keys left out take the struct's defaults, not whatever out held on entry.
    out = s;
    return true;
}

bool LoadSimulationStrategy(const std::string& path, SimulationStrategy& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSimulationStrategy(text.str(), path, out, error);
}

}  // namespace easel
