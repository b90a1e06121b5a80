#pragma once
// A painting: the shop's product. Every painting is a scene object carrying a StackBox.
// Artists' paintings are copies of painting templates and leave every field below at its
// default; for them the record only marks the object as something a stack can hold. The
// drawn painting of a draw area uses the pixel and stroke fields (the draw area and the
// painter in drawing/ write them; the stroke records and the return of the pixels to their
// pool live beside the painting: LinePos.h, PixelReturn.h).
//
// A painting template is an object with a StackBox, a look (a frame and a canvas with a
// picture) and a local scale whose z component is the painting's thickness: stacks lay
// paintings out by it. A painting put on a shelf slot loses its StackBox: on a shelf and in
// a customer's hands it is a plain scene object.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class StackBox : public Behaviour {
public:
    // The draw area's object that created this drawn painting; none for artists' paintings.
    Ref<GameObject> myParentObj;
    // One stroke holder per stroke, in order (each carries a LinePos).
    std::vector<Ref<GameObject>> pixelList;
    // Every pixel painted on the canvas, in painting order.
    std::vector<Ref<GameObject>> pixelGOList;
    // The stroke holder of the stroke in progress; cleared when the finger is lifted.
    Ref<GameObject> parentObj;
    // Ink colour of the previously painted pixel (written right after each pixel is added).
    Color drawInkColor{0, 0, 0, 0};
    // The painting's value in coins (the value meter's total; VIPs read it).
    int canvasMoneyValue = 0;
    // A rainbow pixel was painted: the colour cycle runs.
    bool isRainbowPixels = false;
    // The cycle of rainbow colours; authored on the blank painting template.
    std::vector<Color> rainbowColors;
    // Index of the current colour in rainbowColors.
    int rainbowColorsNumber = 0;
    // The pixels painted with rainbow ink.
    std::vector<Ref<GameObject>> rainbowPixelList;
    // Seconds to the next colour step, and the value the countdown is reloaded with.
    float rainbowTimer = 0.5f;
    float rainbowTimerStart = 0.5f;
    // The drawn painting holds more than 4 pixels.
    bool isdestroyable = false;

    // The painting's thickness in world units before any turn: the z of its local scale.
    float thickness() const;

    // A drawn painting's record of a new pixel: appended to pixelGOList; a pixel with no
    // stroke open opens a new stroke holder (a bare object with a LinePos, rainbow when
    // `rainbowInk`, the painter's ink); the pixel's local position joins the holder's list and
    // the holder takes drawInkColor, the colour of the pixel laid before. Returns true when
    // this pixel made the painting erasable: at the fifth pixel, once until isdestroyable is
    // cleared (the painter then wakes the erase button).
    bool AddPixel(GameObject* _go, bool rainbowInk);
    // The rainbow cycle: while isRainbowPixels, every rainbowTimerStart seconds all rainbow
    // pixels that still exist take rainbowColors[rainbowColorsNumber] and the index moves on.
    void FixedUpdate() override;
};

}  // namespace easel::game
