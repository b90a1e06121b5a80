/*
 * Ties the C++ test types to the type and field names that JSON content uses, and holds the log
 * that Probe writes to when it wakes. A static registrar carries the registrations, so no test has
 * to ask for them.
 */
#include "tests/data/TestTypes.h"

namespace easel::test {

// The vector is created on the first call and shared by reference, so a test can clear the same
// log that Awake appends to.
std::vector<AwakeRecord>& AwakeLog() {
    static std::vector<AwakeRecord> log;
    return log;
}

static TypeRegistrar reg([] {
    RegisterAsset<TestAsset>("TestAsset");
    Fields<TestAsset>().Field("coins", &TestAsset::coins).Field("prices", &TestAsset::prices);
    RegisterAsset<OtherAsset>("OtherAsset");
    Fields<OtherAsset>()
        .Field("flag", &OtherAsset::flag)
        .Field("partner", &OtherAsset::partner)
        .Field("spawn", &OtherAsset::spawn);
    // BaseProbe comes before Probe, which names it as its base.
    TypeRegistry::Register<BaseProbe, Behaviour>("TestBaseProbe");
    Fields<BaseProbe>().Field("baseValue", &BaseProbe::baseValue);
    TypeRegistry::Register<Probe, BaseProbe>("TestProbe");
    Fields<Probe>()
        .Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("flag", &Probe::flag)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode)
        .Field("target", &Probe::target)
        .Field("buddy", &Probe::buddy)
        .Field("anchor", &Probe::anchor)
        .Field("list", &Probe::list)
        .Field("spawn", &Probe::spawn)
        .Field("data", &Probe::data)
        .Field("prefabRoot", &Probe::prefabRoot);
    TypeRegistry::Register<Marker>("TestMarker");
    Fields<Marker>().Field("id", &Marker::id);
});

}  // namespace easel::test
