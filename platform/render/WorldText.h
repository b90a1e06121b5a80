#pragma once
// Text standing in the 3D scene (price labels, "1/3", "+25$"). It is drawn in the font of the
// interface, fontSize world units per line, centred on its object by alignment, with an
// outline for legibility over any floor. With faceCamera it turns to the main camera;
// otherwise it lies in its object's x-y plane, read from -z.
//
// A label that must stay legible from far (a price seen from a level's start view, high above
// a big shop) sets minScreenHeight: while one line at its authored size would span less than
// that share of the screen's height, it is drawn larger, by at most maxGrowth. Near the camera
// it keeps its authored size, and the cap keeps a far one from spreading over its floor. Such a
// label is also kept whole on the screen where its middle is on it (see InwardShift).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentList.h"
#include "platform/core/MathTypes.h"
#include "platform/render/TextAlignment.h"

namespace easel {

class Camera;

class WorldText final : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 0.5f;  // world units per line, before the object's scale
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool faceCamera = true;
    Color outlineColor{0.15f, 0.15f, 0.2f, 0.85f};
    float outlineWidth = 0.12f;  // 0..0.4 of a glyph's height
    float minScreenHeight = 0;   // share of the screen's height per line, 0..0.2; 0: the authored size only
    float maxGrowth = 1;         // 1..4 times the authored size

    // The factor the text is drawn at when one line of its authored size spans `lineShare` of
    // the screen's height: 1 .. maxGrowth (1 for a share <= 0, as behind the camera).
    float GrowthFor(float lineShare) const;
    // The world height of one line as drawn: fontSize, times the object's scale, times the
    // growth for the view (view-projection `viewProj`, screen width / height `aspect`), with
    // `up` the direction the lines are stacked along (the camera's up when faceCamera).
    float DrawnSize(const Mat4& viewProj, float aspect, const Vec3& up) const;
    // The same for a camera on a screen of Camera::screenSize().
    float DrawnSize(const Camera& camera) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    ListEntry listed_;
};

// How far, in normalised device units (+x right), a label spanning ndcLo..ndcHi across the
// screen moves so that it lies whole within +-(1 - margin): 0 when it does already, when its
// middle is off the screen (it leaves the view with its object) or when it is wider than that.
// A grown label by the shop's wall would otherwise run off the screen's edge.
float InwardShift(float ndcLo, float ndcHi, float margin);

// The share of the screen's height that a segment of `length` along `up`, centred on `centre`,
// spans on the screen; 0 when either end is behind the camera.
float ScreenShareOf(const Mat4& viewProj, float aspect, const Vec3& centre, const Vec3& up, float length);

}  // namespace easel
