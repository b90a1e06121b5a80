#pragma once
// The visible work of a painting artist: on the artist's brush (or spray can), it sweeps the
// tool in small strokes over the easel while the artist paints, and brings it back to rest
// otherwise. Finds the Artist on its parents. Still where no frame is drawn
// (EngineSettings::drawsFrames).
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class Artist;

class PaintStroke : public Behaviour {
public:
    // Half the stroke's size in the tool's local frame, world units, and strokes per second.
    Vec3 reach{0.12f, 0.09f, 0.03f};
    float strokesPerSecond = 1.4f;
    // Degrees the tool tilts back and forth with each stroke.
    float tilt = 18.0f;

    void Start() override;
    void LateUpdate() override;

private:
    Ref<Artist> artist_;
    Vec3 restPosition_{0};
    Quat restRotation_{1, 0, 0, 0};
    float phase_ = 0;
    float amount_ = 0;
    bool drawn_ = true;
};

}  // namespace easel::game
