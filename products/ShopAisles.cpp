/*
 * Gives the fixed corner points between shop front and back, reversed for the way out; two ends on
 * one side of kShopBackZ (z of exactly 6 is front) give none.
 */
#include "products/ShopAisles.h"

namespace easel::game {
namespace {
const Vec3 kAisleMiddle(-2.1f, 0, 1.2f);
const Vec3 kLeftSide(-7.5f, 0, 5.5f);
const Vec3 kLeftBack(-7.5f, 0, 9.5f);
}  // namespace

std::vector<Vec3> AisleWaypoints(const Vec3& from, const Vec3& to) {
    const bool toBack = to.z > kShopBackZ;
    const bool fromBack = from.z > kShopBackZ;
    if (toBack && !fromBack) return {kAisleFront, kAisleMiddle, kLeftSide, kLeftBack};
    if (!toBack && fromBack) return {kLeftBack, kLeftSide, kAisleMiddle, kAisleFront};
    return {};
}

}  // namespace easel::game
