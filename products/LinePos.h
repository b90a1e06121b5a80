#pragma once
// The record of one stroke of a drawn painting, on a bare scene object the painting makes at
// the stroke's first pixel: the pixels' positions in the pixel container's space, in order,
// the stroke's colour and whether it was painted with rainbow ink. The draw area turns each
// record into one line when the drawing is finished.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace easel::game {

class LinePos : public Behaviour {
public:
    std::vector<Vec3> line_Pos_List;
    Color lineColor{0, 0, 0, 0};
    bool islineColorRainbow = false;
};

}  // namespace easel::game
