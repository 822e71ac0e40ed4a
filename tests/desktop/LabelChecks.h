#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/desktop/UiView.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace desktop_test {

// Every label drawn in the last frame fits its rect: the layout found a size that fits, and the box its
// text took lies inside the rect (a pixel of slack for rounding).
inline void ExpectEveryLabelInsideItsRect(const app::UiView& ui, const std::string& where) {
    ASSERT_FALSE(ui.Labels().empty()) << where;
    for (const app::UiView::LabelBox& box : ui.Labels()) {
        const std::string name =
            box.Label->GetGameObject().Name() + " \"" + box.Label->PlainText() + "\" in " + where;
        EXPECT_TRUE(box.Fits) << name;
        EXPECT_GE(box.TextMin.x, box.RectMin.x - 1.0f) << name;
        EXPECT_LE(box.TextMax.x, box.RectMax.x + 1.0f) << name;
        EXPECT_GE(box.TextMin.y, box.RectMin.y - 1.0f) << name;
        EXPECT_LE(box.TextMax.y, box.RectMax.y + 1.0f) << name;
    }
}

}  // namespace desktop_test
