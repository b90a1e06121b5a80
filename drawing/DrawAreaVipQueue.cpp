// TEMPORARY until the customers land
#include "drawing/DrawArea.h"
namespace easel::game {
void DrawArea::FindCustomerParts() {}
void DrawArea::VipCustomerCreate() {}
void DrawArea::FirstVipMove() {}
void DrawArea::VipExitMove() {}
}
