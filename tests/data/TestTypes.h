/*
 * Declares small components and assets whose fields cover plain values, an enum, lists, and
 * references to objects, components, templates and assets. Probe copies its state into the shared
 * AwakeLog when it wakes, which lets a test see both whether something woke and what was set by
 * then.
 */
#pragma once
// Components and data assets the content tests author files with.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/data/DataAsset.h"
#include "platform/data/Fields.h"

namespace easel::test {

// What each Probe saw in Awake: fields and references must all be set by then.
struct AwakeRecord {
    // Name and label are copies, while target is a plain pointer that is good only as long as the
    // object lives.
    std::string object;
    std::string label;
    GameObject* target;
};
std::vector<AwakeRecord>& AwakeLog();

class TestAsset : public DataAsset {
public:
    int coins = 0;
    std::vector<int> prices;
};

class OtherAsset : public DataAsset {
public:
    bool flag = false;
    Ref<TestAsset> partner;
    TemplateRef spawn;
};

enum class ProbeMode { Slow = 0, Fast = 1 };

class BaseProbe : public Behaviour {
public:
    int baseValue = 0;
};

class Probe : public BaseProbe {
public:
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint{0, 0, 0, 0};
    ProbeMode mode = ProbeMode::Slow;
    Ref<GameObject> target;
    Ref<Probe> buddy;
    Ref<Transform> anchor;
    std::vector<Ref<GameObject>> list;
    TemplateRef spawn;
    Ref<TestAsset> data;
    Ref<GameObject> prefabRoot;

    // The two counters are not registered as fields, so content cannot set them.
    int awakeCalls = 0;
    int destroyCalls = 0;
    void Awake() override {
        ++awakeCalls;
        AwakeLog().push_back({gameObject().name, label, target.get()});
    }
    void OnDestroy() override { ++destroyCalls; }
};

class Marker : public Component {
public:
    int id = 0;
};

}  // namespace easel::test
