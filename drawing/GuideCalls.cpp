/*
 * Keeps one shared set of guide slots, created on first use.
 */
#include "drawing/GuideCalls.h"

namespace easel::game {

GuideCalls& GuideCalls::Get() {
    static GuideCalls calls;
    return calls;
}

}  // namespace easel::game
