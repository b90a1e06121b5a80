#pragma once
// The painter: while a draw area has switched it on, the finger's path over a drawable
// painting becomes pixels, pooled objects laid one after another at a fixed spacing (0.015
// world units with the brush, 0.02 with the spray can), each costing one unit of ink. Every
// pixel is parented to the painting's pixel container, recorded in the painting's stroke
// lists (StackBox::AddPixel) and advances the value meter one step; at the painting's fifth
// pixel the erase button comes alive for it.
//
// Frame step (Update): nothing unless drawSystemActive. If the pointer is held (and the press
// did not land on an interface element) one trace step runs; if it was released this frame
// the stroke ends.
//
// Trace step: a ray from the main camera through the pointer against the drawing layer (12)
// only; a hit gives the target, the hit point moved towards the camera by colorOffsetZ, which
// grows by 0.006 at each change of ink, so later colours lie in front of earlier ones.
//
// Pixel run towards the target, spacing s: nothing when the distance d to the last pixel is
// s or less; otherwise at most round(d / s) pixels (halves to even), each s beyond the last
// (the first of a stroke on the target itself), stopping when less than s is left, when the
// ink is spent, or when a pixel lands over a `notDrawable` collider (that pixel stays).
// The ink never goes below zero: with no ink left the run lays nothing.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/data/ContentTemplateRef.h"
#include "platform/physics/LayerMask.h"

namespace easel {
class ObjectPool;
}

namespace easel::game {

class StackBox;

inline constexpr int kDrawingLayer = 12;
inline constexpr LayerMask kDrawingLayerMask = LayerBit(kDrawingLayer);  // 4096

class DrawLine : public Behaviour {
public:
    static constexpr float DrawDistance = 0.015f;       // brush pixel spacing, world units
    static constexpr float SprayDrawDistance = 0.02f;   // spray pixel spacing, world units
    static constexpr float kColorOffsetStep = 0.006f;   // depth offset per change of ink
    static constexpr int kPreloadCopies = 6020;         // pooled copies of each pixel template
    static constexpr float kPixelPopSeconds = 0.15f;

    bool drawSystemActive = false;   // set and cleared by the draw area
    bool sprayDraw = false;          // spray mode; set and cleared by the draw area
    TemplateRef pixelRef;            // brush pixel; authored
    TemplateRef spraypixelRef;       // spray pixel, sprite on its child 0; authored
    int totalInk = 0;                // ink units per drawing turn; authored
    int remainedInk = 0;             // ink units left
    std::vector<Ref<GameObject>> drawnLines;  // every pixel laid since the last reset, in order
    Vec3 lastCreatedPixelPos{0};     // the zero vector: no stroke in progress
    Ref<GameObject> hitObj;          // the drawing surface first hit since the last reset
    Color inkColor{0, 0, 0, 1};      // the ink; written by the colour buttons
    Color oldinkColor{0, 0, 0, 1};   // the ink when the depth offset last changed
    float colorOffsetZ = 0;          // never reset while the scene lives
    bool rainbowActive = false;      // rainbow ink; written by the colour buttons
    LayerMask notDrawable = 0;       // layers whose colliders end a run; authored
    Ref<GameObject> brush;           // the brush marker; set by the Brush
    Ref<GameObject> spray;           // the spray can of the current spray area; set by the draw area

    void Start() override;
    void Update() override;

    void DrawingLine();
    void CreatePixel(const Vec3& targetPos);
    void UpdateInkPercent();
    void DrawInkReset();
    // Pointer released: the stroke ends.
    void StrokeEnd();

    // The pool that serves the pixels (products/PixelReturn.h): one for the whole run, kept
    // across level loads, so that the preload happens once.
    static ObjectPool& PixelPool();

private:
    void StartTool(const Vec3& pixelPos);
    void StopTool(bool stopBrushParticle);
    StackBox* Painting() const;
};

}  // namespace easel::game
