/*
 * Draws sprites by name as vector shapes into an ImGui draw list, without image files. Draw drops
 * what cannot be seen, sets a clip for partly filled sprites, then picks a branch by name:
 * colours, cards, buttons, bars and stars are drawn on the spot, track pictures go to
 * DrawThumbnail and the remaining names to DrawIcon. Colours stay as floats until Col applies the
 * fade and packs them. ImGui paints in call order, so shadows and dark edges are added before the
 * faces and highlights that cover them.
 */
#include "app/desktop/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/desktop/TrackThumbnails.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

constexpr float PI = 3.14159265f;

// The fade multiplies the colour's own alpha, so a shadow of 0.25 at a fade of 0.5 comes out at
// 0.125. Clamping here lets callers pass channels that have gone past 1.
ImU32 Col(const engine::Color& color, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
               std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a * alpha, 0.0f, 1.0f)));
}

// Scales the colour only; the alpha stays, so a shaded edge is as opaque as its face.
engine::Color Shade(const engine::Color& color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

// Moves each channel the given part of the way to white: 0.5 with an amount of 0.22 becomes 0.61.
// It cannot pass 1 as long as both inputs are within 0 to 1.
engine::Color Lighten(const engine::Color& color, float amount) {
    return {color.r + (1.0f - color.r) * amount, color.g + (1.0f - color.g) * amount,
            color.b + (1.0f - color.b) * amount, color.a};
}

engine::Color Rgb(int hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, a};
}

// A shape's points in a frame of its own: `unit` pixels a step, turned by `angle`, origin at `origin`.
struct Frame {
    ImVec2 Origin;
    float Unit = 1.0f;
    float Cos = 1.0f;
    float Sin = 0.0f;

    // Turns the point, then scales and moves it. ImGui's y runs down, so a positive angle turns
    // clockwise on screen: a quarter turn takes (0, -40), straight up, to (40, 0), to the right.
    ImVec2 At(float x, float y) const {
        return {Origin.x + (x * Cos - y * Sin) * Unit, Origin.y + (x * Sin + y * Cos) * Unit};
    }
};

// A filled polygon that is star-shaped about its first-point average (stars, bolts split in two, bags).
void FillAround(ImDrawList& drawList, const ImVec2* points, int count, ImU32 color) {
    // Fans triangles out from the average of the points, which is how a concave star can be filled
    // without ImGui's convex fill. The average must see every edge directly, or triangles would
    // spill outside the outline. The modulo joins the last point to the first.
    ImVec2 centre(0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        centre.x += points[i].x / static_cast<float>(count);
        centre.y += points[i].y / static_cast<float>(count);
    }
    for (int i = 0; i < count; ++i) {
        drawList.AddTriangleFilled(centre, points[i], points[(i + 1) % count], color);
    }
}

void Star(ImDrawList& drawList, const ImVec2& centre, float outer, float inner, ImU32 color) {
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        // Starts at minus a quarter turn, which is straight up with y running down, and steps 36
        // degrees. Even points are tips and odd ones notches, so one tip points up.
        const float angle = -PI * 0.5f + static_cast<float>(i) * PI / 5.0f;
        points[i] = ImVec2(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
    }
    FillAround(drawList, points, 10, color);
}

void Ellipse(ImDrawList& drawList, const ImVec2& centre, float rx, float ry, ImU32 color) {
    constexpr int SEGMENTS = 24;
    for (int i = 0; i < SEGMENTS; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / SEGMENTS;
        // The first point is not repeated at the end, because the fill closes the path and then
        // clears it for the next shape.
        drawList.PathLineTo(ImVec2(centre.x + std::cos(angle) * rx, centre.y + std::sin(angle) * ry));
    }
    drawList.PathFillConvex(color);
}

// A bar of `width` between two points with round ends.
void Capsule(ImDrawList& drawList, const ImVec2& a, const ImVec2& b, float width, ImU32 color) {
    drawList.AddLine(a, b, color, width);
    drawList.AddCircleFilled(a, width * 0.5f, color, 16);
    drawList.AddCircleFilled(b, width * 0.5f, color, 16);
}

void CenteredText(ImDrawList& drawList, ImFont* font, float size, const ImVec2& centre, ImU32 color,
                  std::string_view text) {
    // The huge maximum width and the wrap width of 0 keep the text on one line. Passing the end
    // pointer means the view needs no terminating zero.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size());
    drawList.AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), color,
                     text.data(), text.data() + text.size());
}

// A rounded block with a darker lip below, a highlight above and a soft shadow: the game's buttons.
void Bevelled(ImDrawList& drawList, const ImVec2& min, const ImVec2& max, const engine::Color& color,
              float alpha, float radius, float lip) {
    // Painted from back to front: shadow, dark block, face, highlight. The face stops one lip
    // short of the bottom, and the dark strip left there is the lip. A block 100 high with a lip
    // of 8 has its face down to 92 and its highlight from 4.8 to 42.
    drawList.AddRectFilled(ImVec2(min.x, min.y + lip), ImVec2(max.x, max.y + lip * 0.6f),
                           Col(engine::Color(0, 0, 0, 0.25f), alpha), radius);
    drawList.AddRectFilled(min, max, Col(Shade(color, 0.68f), alpha), radius);
    drawList.AddRectFilled(min, ImVec2(max.x, max.y - lip), Col(color, alpha), radius);
    const float height = max.y - min.y;
    // The highlight starts 0.6 of a lip down and ends at least 1.5 lips down, so it keeps a
    // positive height on a very low block.
    drawList.AddRectFilled(ImVec2(min.x + lip, min.y + lip * 0.6f),
                           ImVec2(max.x - lip, min.y + std::max(height * 0.42f, lip * 1.5f)),
                           Col(engine::Color(1, 1, 1, 0.1f), alpha), radius * 0.8f);
}

}  // namespace

void SpritePainter::Draw(ImDrawList& drawList, const std::string& sprite, const ImVec2& min,
                         const ImVec2& max, const engine::Color& tint, float alpha, float fill, float scale,
                         float time) const {
    // Leaves before the clip rect is pushed, so push and pop stay paired. An alpha of 0.002 is
    // about half a step of an 8-bit channel, too faint to see.
    if (alpha <= 0.0f || fill <= 0.0f || tint.a * alpha <= 0.002f || max.x <= min.x || max.y <= min.y) {
        return;
    }
    const float width = max.x - min.x;
    const float height = max.y - min.y;
    const bool isClipped = fill < 1.0f;
    if (isClipped) {
        // Clipping cuts the finished shape from the right instead of squeezing it: at a fill of
        // 0.5 a bar keeps its round left end and stars keep their form. The last argument
        // intersects the clip with the one already set, so the sprite cannot escape its parent's
        // area.
        drawList.PushClipRect(min, ImVec2(min.x + width * fill, max.y), true);
    }
    engine::Color picture;
    // The empty name has to be tested first, because front() on an empty string is undefined. A
    // name with '#' that does not parse falls through the chain and ends as DrawIcon's plain
    // block.
    if (sprite.empty()) {
        drawList.AddRectFilled(min, max, Col(tint, alpha));
    } else if (sprite.front() == '#' && engine::Text::TryParseColor(sprite, picture)) {
        // Multiplied channel by channel, so a white tint leaves the named colour as it is.
        const engine::Color tinted(tint.r * picture.r, tint.g * picture.g, tint.b * picture.b,
                                   tint.a * picture.a);
        drawList.AddRectFilled(min, max, Col(tinted, alpha), 6.0f * scale);
    } else if (sprite == "panel" || sprite == "location_back" || sprite == "location_back_locked") {
        const float radius = (sprite == "panel" ? 36.0f : 26.0f) * scale;
        drawList.AddRectFilled(ImVec2(min.x + 4 * scale, min.y + 14 * scale),
                               ImVec2(max.x - 4 * scale, max.y + 14 * scale),
                               Col(engine::Color(0, 0, 0, 0.35f), alpha), radius);
        drawList.AddRectFilled(min, max, Col(Lighten(tint, 0.22f), alpha), radius);
        // The inner rect's radius is smaller by the border, 31 inside 36 at scale 1, which keeps
        // the border equally wide round the corners.
        const float border = 5.0f * scale;
        drawList.AddRectFilled(ImVec2(min.x + border, min.y + border), ImVec2(max.x - border, max.y - border),
                               Col(tint, alpha), radius - border);
        // A lighter band across the top, as light falls on a card.
        drawList.AddRectFilled(ImVec2(min.x + border, min.y + border),
                               ImVec2(max.x - border, min.y + std::min(height * 0.3f, 140.0f * scale)),
                               Col(engine::Color(1, 1, 1, 0.05f), alpha), radius - border);
    } else if (sprite == "button" || sprite == "rounded" || sprite == "panel_small") {
        // A radius over half the height would not fit, so low buttons become pills.
        const float radius = std::min((sprite == "button" ? 26.0f : 22.0f) * scale, height * 0.5f);
        // The bevel is several rects on top of each other, which would show through a translucent
        // tint. Only the tint's own alpha is tested, so a solid button that fades out keeps its
        // bevel.
        if (tint.a < 0.95f) {
            // A see-through backing (the HUD's panels): flat, no bevel.
            drawList.AddRectFilled(min, max, Col(tint, alpha), radius);
        } else {
            // The lip is held to 8% of the height so that it does not swallow small buttons: at
            // scale 1 a height of 60 gets 4.8 instead of 9.
            Bevelled(drawList, min, max, tint, alpha, radius, std::min(9.0f * scale, height * 0.08f));
        }
    } else if (sprite == "round") {
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        const float radius = std::min(width, height) * 0.5f;
        drawList.AddCircleFilled(ImVec2(centre.x, centre.y + radius * 0.08f), radius,
                                 Col(engine::Color(0, 0, 0, 0.3f), alpha), 40);
        drawList.AddCircleFilled(centre, radius, Col(Shade(tint, 0.7f), alpha), 40);
        // The face has 0.92 of the radius and sits 0.06 higher, so the dark rim is 0.02 of the
        // radius at the top and 0.14 at the bottom, like the lip of a button.
        drawList.AddCircleFilled(ImVec2(centre.x, centre.y - radius * 0.06f), radius * 0.92f,
                                 Col(tint, alpha), 40);
        drawList.AddCircleFilled(ImVec2(centre.x, centre.y - radius * 0.35f), radius * 0.5f,
                                 Col(engine::Color(1, 1, 1, 0.12f), alpha), 32);
    } else if (sprite == "bar_back" || sprite == "bar_fill") {
        drawList.AddRectFilled(min, max, Col(tint, alpha), height * 0.5f);
        if (sprite == "bar_fill") {
            drawList.AddRectFilled(ImVec2(min.x + height * 0.25f, min.y + height * 0.15f),
                                   ImVec2(max.x - height * 0.25f, min.y + height * 0.45f),
                                   Col(engine::Color(1, 1, 1, 0.25f), alpha), height * 0.2f);
        }
    } else if (sprite == "stars_empty" || sprite == "stars_full") {
        // Both star rows use the same grid, so a full row drawn over an empty one lines up. With
        // the clip above, a fill of 0.7 shows three and a half full stars.
        const float step = width / 5.0f;
        const float outer = std::min(step, height) * 0.46f;
        for (int i = 0; i < 5; ++i) {
            const ImVec2 centre(min.x + step * (static_cast<float>(i) + 0.5f), (min.y + max.y) * 0.5f);
            if (sprite == "stars_full") {
                // A full star has a dark copy slightly lower as its edge, then the face, then a
                // small highlight.
                Star(drawList, ImVec2(centre.x, centre.y + outer * 0.06f), outer, outer * 0.45f,
                     Col(Shade(tint, 0.75f), alpha));
                Star(drawList, centre, outer * 0.94f, outer * 0.42f, Col(tint, alpha));
                Star(drawList, ImVec2(centre.x, centre.y - outer * 0.15f), outer * 0.45f, outer * 0.2f,
                     Col(engine::Color(1, 1, 1, 0.25f), alpha));
            } else {
                Star(drawList, centre, outer, outer * 0.45f, Col(tint, alpha));
            }
        }
    } else if (sprite == "star") {
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        const float outer = std::min(width, height) * 0.48f;
        Star(drawList, centre, outer, outer * 0.45f, Col(tint, alpha));
    } else if (sprite.starts_with(TrackThumbnails::PICTURE_PREFIX)) {
        // The name after the prefix is the key for the lookup. A thumbnail has colours of its own,
        // so the tint gives only its alpha.
        DrawThumbnail(
            drawList,
            std::string_view(sprite).substr(std::string_view(TrackThumbnails::PICTURE_PREFIX).size()), min,
            max, alpha * tint.a, scale);
    } else {
        DrawIcon(drawList, sprite, min, max, tint, alpha, time);
    }
    if (isClipped) {
        drawList.PopClipRect();
    }
}

// Goes through the names one by one and paints the match from fixed coordinates.
void SpritePainter::DrawIcon(ImDrawList& drawList, const std::string& sprite, const ImVec2& min,
                             const ImVec2& max, const engine::Color& tint, float alpha, float time) const {
    const float side = std::min(max.x - min.x, max.y - min.y);
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    // Icons are drawn on a 100-unit square centred in the rect.
    const Frame f{ImVec2(centre.x - side * 0.5f, centre.y - side * 0.5f), side / 100.0f, 1.0f, 0.0f};
    // At places points only, so radii, line widths and font sizes have to be multiplied by this: a
    // radius of 30 on a 64 pixel icon is 19.2 pixels.
    const float u = f.Unit;
    // The pictures have their own colours and take the tint's alpha; its colour shows in the
    // investment bag and in the plain block for unknown names.
    const ImU32 white = Col(engine::Color(1, 1, 1, tint.a), alpha);
    const ImU32 ink = Col(engine::Color(0.1f, 0.1f, 0.12f, 0.85f * tint.a), alpha);
    // Falls back to ImGui's current font when no bold one is set, since CenteredText uses the
    // pointer unchecked.
    ImFont* bold = _fonts.Bold != nullptr ? _fonts.Bold : ImGui::GetFont();

    if (sprite == "booster_reward") {
        const ImU32 gold = Col(Rgb(0xFFC107, tint.a), alpha);
        const ImU32 goldDark = Col(Rgb(0xE09000, tint.a), alpha);
        // The pile is built from the lowest coin upwards, at 78, 66 and 54, so each coin covers
        // the back of the one below. The dark copy 4 lower is its rim.
        for (int i = 0; i < 3; ++i) {
            const float y = 78.0f - static_cast<float>(i) * 12.0f;
            Ellipse(drawList, f.At(34, y + 4), 22 * u, 9 * u, goldDark);
            Ellipse(drawList, f.At(34, y), 22 * u, 9 * u, gold);
        }
        drawList.AddCircleFilled(f.At(62, 50), 30 * u, goldDark, 40);
        drawList.AddCircleFilled(f.At(62, 47), 30 * u, gold, 40);
        drawList.AddCircle(f.At(62, 47), 23 * u, goldDark, 40, 3 * u);
        CenteredText(drawList, bold, 38 * u, f.At(62, 47), goldDark, "$");
    } else if (sprite == "booster_cars") {
        // The second car is moved right and down and painted later, so it stands in front of the
        // first.
        for (int i = 0; i < 2; ++i) {
            const float x = static_cast<float>(i) * 26.0f;
            const float y = static_cast<float>(i) * 24.0f;
            const ImU32 body = Col(i == 0 ? Rgb(0x42A5F5, tint.a) : Rgb(0xEF5350, tint.a), alpha);
            drawList.AddRectFilled(f.At(6 + x, 30 + y), f.At(66 + x, 50 + y), body, 8 * u);
            drawList.AddRectFilled(f.At(18 + x, 18 + y), f.At(52 + x, 34 + y), body, 8 * u);
            drawList.AddRectFilled(f.At(24 + x, 22 + y), f.At(46 + x, 32 + y),
                                   Col(Rgb(0xB3E5FC, tint.a), alpha), 4 * u);
            drawList.AddCircleFilled(f.At(20 + x, 51 + y), 8 * u, ink, 20);
            drawList.AddCircleFilled(f.At(52 + x, 51 + y), 8 * u, ink, 20);
        }
        CenteredText(drawList, bold, 30 * u, f.At(80, 18), white, "+2");
    } else if (sprite == "booster_durability") {
        const ImVec2 shield[] = {f.At(50, 8),  f.At(86, 20), f.At(82, 56), f.At(66, 80),
                                 f.At(50, 92), f.At(34, 80), f.At(18, 56), f.At(14, 20)};
        drawList.AddConvexPolyFilled(shield, 8, Col(Rgb(0x1E88E5, tint.a), alpha));
        // The same eight corners pulled inwards, which leaves the darker shield showing as a
        // border.
        const ImVec2 inner[] = {f.At(50, 18), f.At(76, 27), f.At(73, 54), f.At(61, 72),
                                f.At(50, 80), f.At(39, 72), f.At(27, 54), f.At(24, 27)};
        drawList.AddConvexPolyFilled(inner, 8, Col(Rgb(0x64B5F6, tint.a), alpha));
        Capsule(drawList, f.At(36, 48), f.At(46, 60), 8 * u, white);
        Capsule(drawList, f.At(46, 60), f.At(66, 36), 8 * u, white);
    } else if (sprite == "booster_speed") {
        const ImU32 yellow = Col(Rgb(0xFFEB3B, tint.a), alpha);
        const ImU32 edge = Col(Rgb(0xF57F17, tint.a), alpha);
        // The bolt as a whole is concave, so it is split into two convex quads that overlap
        // between 44 and 56. The edges are the same quads moved by 3 each way. Both go down first;
        // otherwise the lower edge would cut across the upper face.
        const ImVec2 upper[] = {f.At(58, 4), f.At(24, 56), f.At(50, 56), f.At(62, 40)};
        const ImVec2 lower[] = {f.At(50, 44), f.At(76, 44), f.At(38, 96), f.At(44, 58)};
        const ImVec2 upperEdge[] = {f.At(61, 7), f.At(27, 59), f.At(53, 59), f.At(65, 43)};
        const ImVec2 lowerEdge[] = {f.At(53, 47), f.At(79, 47), f.At(41, 99), f.At(47, 61)};
        drawList.AddConvexPolyFilled(upperEdge, 4, edge);
        drawList.AddConvexPolyFilled(lowerEdge, 4, edge);
        drawList.AddConvexPolyFilled(upper, 4, yellow);
        drawList.AddConvexPolyFilled(lower, 4, yellow);
    } else if (sprite == "booster_experience") {
        Star(drawList, f.At(50, 52), 48 * u, 22 * u, Col(Rgb(0x8E24AA, tint.a), alpha));
        Star(drawList, f.At(50, 50), 44 * u, 20 * u, Col(Rgb(0xCE93D8, tint.a), alpha));
        CenteredText(drawList, bold, 24 * u, f.At(50, 56), white, "XP");
    } else if (sprite == "investment_bag") {
        // The tint is the sack's colour, so one picture serves bags of several colours.
        const ImU32 sack = Col(Lighten(tint, 0.0f), alpha);
        const ImU32 sackDark = Col(Shade(tint, 0.72f), alpha);
        // Both circles have their top at 30, while the dark one reaches down to 98 and the light
        // one to 94, so the shade shows as a crescent underneath.
        drawList.AddCircleFilled(f.At(50, 64), 34 * u, sackDark, 40);
        drawList.AddCircleFilled(f.At(50, 62), 32 * u, sack, 40);
        const ImVec2 neck[] = {f.At(38, 34), f.At(62, 34), f.At(70, 14), f.At(30, 14)};
        drawList.AddConvexPolyFilled(neck, 4, sack);
        drawList.AddRectFilled(f.At(34, 28), f.At(66, 36), Col(Rgb(0x8D6E63, tint.a), alpha), 3 * u);
        CenteredText(drawList, bold, 40 * u, f.At(50, 64), Col(Rgb(0x2E7D32, tint.a), alpha), "$");
    } else if (sprite == "icon_settings") {
        for (int i = 0; i < 8; ++i) {
            const float angle = static_cast<float>(i) * PI / 4.0f;
            // Each tooth gets a frame turned a further 45 degrees about the middle, so one upright
            // quad serves all eight. Its wide base at 22 lies inside the disc of radius 29 drawn
            // next, which hides the joints.
            const Frame tooth{f.At(50, 50), u, std::cos(angle), std::sin(angle)};
            const ImVec2 quad[] = {tooth.At(-7, -40), tooth.At(7, -40), tooth.At(9, -22), tooth.At(-9, -22)};
            drawList.AddConvexPolyFilled(quad, 4, white);
        }
        drawList.AddCircleFilled(f.At(50, 50), 29 * u, white, 40);
        drawList.AddCircleFilled(f.At(50, 50), 12 * u, Col(engine::Color(0, 0, 0, 0.45f * tint.a), alpha),
                                 24);
    } else if (sprite == "icon_map") {
        const ImU32 paper[] = {Col(Rgb(0xFFF8E1, tint.a), alpha), Col(Rgb(0xFFECB3, tint.a), alpha)};
        for (int i = 0; i < 3; ++i) {
            const float x = 12.0f + static_cast<float>(i) * 25.0f;
            // The strips slope by turns so that the paper looks folded. The first goes from 24
            // down to 32 and the second from 32 back to 24, so neighbouring edges meet.
            const float lift = i % 2 == 0 ? 0.0f : 8.0f;
            const ImVec2 leaf[] = {f.At(x, 24 + lift), f.At(x + 25, 24 + 8 - lift),
                                   f.At(x + 25, 86 + 8 - lift), f.At(x, 86 + lift)};
            drawList.AddConvexPolyFilled(leaf, 4, paper[i % 2]);
        }
        drawList.AddLine(f.At(20, 70), f.At(44, 50), Col(Rgb(0x43A047, tint.a), alpha), 5 * u);
        drawList.AddLine(f.At(44, 50), f.At(70, 62), Col(Rgb(0x43A047, tint.a), alpha), 5 * u);
        const ImVec2 pin[] = {f.At(62, 30), f.At(82, 30), f.At(72, 52)};
        drawList.AddConvexPolyFilled(pin, 3, Col(Rgb(0xE53935, tint.a), alpha));
        drawList.AddCircleFilled(f.At(72, 26), 11 * u, Col(Rgb(0xE53935, tint.a), alpha), 24);
        drawList.AddCircleFilled(f.At(72, 26), 4.5f * u, white, 16);
    } else if (sprite == "icon_camera") {
        drawList.AddRectFilled(f.At(12, 30), f.At(88, 80), white, 10 * u);
        drawList.AddRectFilled(f.At(34, 20), f.At(60, 32), white, 4 * u);
        // The lens is a dark ring round a blue disc, painted over the white body.
        drawList.AddCircleFilled(f.At(50, 55), 19 * u, ink, 32);
        drawList.AddCircleFilled(f.At(50, 55), 11 * u, Col(Rgb(0x90CAF9, tint.a), alpha), 24);
        drawList.AddCircleFilled(f.At(77, 40), 4 * u, Col(Rgb(0xFF7043, tint.a), alpha), 12);
    } else if (sprite == "icon_flags") {
        // Two chequered flags crossed on their poles.
        for (const float side : {-1.0f, 1.0f}) {
            // The sign leans one pole to each side and also sends the flag's columns outwards from
            // the pole, so one set of numbers draws both flags.
            const float angle = side * 0.42f;
            const Frame pole{f.At(50, 92), u, std::cos(angle), std::sin(angle)};
            Capsule(drawList, pole.At(0, 0), pole.At(0, -84), 4.5f * u, Col(Rgb(0xB0BEC5, tint.a), alpha));
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 5; ++column) {
                    const float x = side * (2.0f + static_cast<float>(column) * 8.0f);
                    // Each column has a later phase than the one before, so a ripple of 2 units
                    // either way runs along the flag as time goes on. A cell moves as a whole, and
                    // the cells of a column stay joined.
                    const float wave = std::sin(static_cast<float>(column) * 0.9f + time * 4.0f) * 2.0f;
                    const float y = -82.0f + static_cast<float>(row) * 8.0f + wave;
                    const float x1 = x + side * 8.0f;
                    const ImVec2 quad[] = {pole.At(x, y), pole.At(x1, y), pole.At(x1, y + 8.0f),
                                           pole.At(x, y + 8.0f)};
                    drawList.AddConvexPolyFilled(quad, 4, (row + column) % 2 == 0 ? white : ink);
                }
            }
        }
    } else if (sprite == "finger") {
        // A pointing hand whose fingertip is the middle of the rect; it bobs and the tip sends out rings.
        const float beat = std::fmod(time, 1.0f);
        // Beat runs from 0 to 1 and starts again. The sine is zero at both ends, so the bobbing
        // has no jump there.
        const float press = std::sin(beat * 2.0f * PI) * 5.0f;
        const float ring = beat * 30.0f;
        // The ring grows from 6 to 36 units while its alpha falls from 0.8 to 0, so it has
        // vanished by the time it starts again.
        drawList.AddCircle(centre, (6.0f + ring) * u,
                           Col(engine::Color(1, 1, 1, (1.0f - beat) * 0.8f), alpha), 32, 4 * u);
        const float angle = -0.45f;
        // The frame's origin is the point being shown and the negative angle leans the finger to
        // the left, so the hand hangs to the lower right and does not cover its target.
        const Frame hand{centre, u, std::cos(angle), std::sin(angle)};
        // Draws the whole hand in one colour, widened by some pixels. Capsule takes a full width,
        // so the growth counts twice there; the palm's corners are in frame units, so it is
        // divided by the unit.
        auto shape = [&](float grow, ImU32 color) {
            Capsule(drawList, hand.At(0, 4 + press), hand.At(0, 46 + press), 17 * u + grow * 2, color);
            Capsule(drawList, hand.At(14, 40 + press), hand.At(14, 54 + press), 15 * u + grow * 2, color);
            Capsule(drawList, hand.At(27, 44 + press), hand.At(27, 56 + press), 14 * u + grow * 2, color);
            Capsule(drawList, hand.At(39, 48 + press), hand.At(39, 58 + press), 13 * u + grow * 2, color);
            Capsule(drawList, hand.At(-12, 52 + press), hand.At(-2, 66 + press), 14 * u + grow * 2, color);
            const ImVec2 palm[] = {hand.At(-8 - grow / u, 44 + press), hand.At(45 + grow / u, 50 + press),
                                   hand.At(42 + grow / u, 86 + press + grow / u),
                                   hand.At(-2 - grow / u, 86 + press + grow / u)};
            drawList.AddConvexPolyFilled(palm, 4, color);
        };
        // The complete outline goes down before the skin. Outlining finger by finger would leave
        // dark lines across the hand.
        shape(3.0f * u, Col(engine::Color(0.15f, 0.12f, 0.12f, 0.9f * tint.a), alpha));
        shape(0.0f, Col(engine::Color(1.0f, 0.93f, 0.86f, tint.a), alpha));
        drawList.AddRectFilled(hand.At(-4, 82 + press), hand.At(44, 96 + press),
                               Col(Rgb(0x1E88E5, tint.a), alpha), 4 * u);
    } else {
        // An unknown name shows as a tinted block, so a mistyped sprite is visible instead of
        // missing.
        drawList.AddRectFilled(min, max, Col(tint, alpha), 6.0f * u);
    }
}

void SpritePainter::DrawThumbnail(ImDrawList& drawList, std::string_view icon, const ImVec2& min,
                                  const ImVec2& max, float alpha, float scale) const {
    const TrackThumbnails::Thumbnail* thumbnail = _thumbnails.Find(icon);
    const float radius = 20.0f * scale;
    // An unknown track, or one without a theme, still gets a grey card, so the layout has no hole.
    if (thumbnail == nullptr || thumbnail->Theme == nullptr) {
        drawList.AddRectFilled(min, max, Col(engine::Color(0.5f, 0.5f, 0.5f), alpha), radius);
        return;
    }
    const TrackTheme& theme = *thumbnail->Theme;
    auto color = [&](const engine::Vector3& c, float a = 1.0f) {
        return Col(engine::Color(c.x, c.y, c.z, a), alpha);
    };
    // Where the far ground is water, the card takes the water's colour and the land is laid on it
    // as an inset island, with a margin of 6% of the width.
    drawList.AddRectFilled(min, max, color(theme.IsFarGroundWater ? theme.FarGround : theme.Ground), radius);
    if (theme.IsFarGroundWater) {
        const float inset = (max.x - min.x) * 0.06f;
        drawList.AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                               color(theme.Ground), radius * 0.7f);
    }
    // The track is fitted to a centred square because one factor must scale both axes; a wide card
    // would otherwise stretch its shape.
    const float side = std::min(max.x - min.x, max.y - min.y);
    const ImVec2 origin((min.x + max.x - side) * 0.5f, (min.y + max.y - side) * 0.5f);
    const size_t count = thumbnail->Points.size() / 2;
    // Up to 512 points are drawn; longer lines are thinned.
    constexpr size_t MAX_POINTS = 512;
    ImVec2 points[MAX_POINTS];
    // Rounds up, so the thinned line always fits the array: 512 points keep a stride of 1, 513
    // take 2 and leave 257, and 1000 leave 500. The lower bound of 1 also holds when there are no
    // points.
    const size_t stride = std::max<size_t>(1, (count + MAX_POINTS - 1) / MAX_POINTS);
    int drawn = 0;
    for (size_t i = 0; i < count && drawn < static_cast<int>(MAX_POINTS); i += stride) {
        points[drawn++] = ImVec2(origin.x + thumbnail->Points[i * 2] * side,
                                 origin.y + thumbnail->Points[i * 2 + 1] * side);
    }
    // At least 3 pixels, so that a long track on a small card does not fade to a hairline.
    const float road = std::max(3.0f, thumbnail->RoadWidth * side);
    // The road a shade darker than on the track, so it stands out from the ground at this size.
    drawList.AddPolyline(points, drawn, color(theme.KerbA), ImDrawFlags_Closed, road * 1.3f);
    // The kerb line beneath is 1.3 times as wide, so 0.15 of the road's width stays visible on
    // each side.
    drawList.AddPolyline(points, drawn, color(theme.Road * 0.72f), ImDrawFlags_Closed, road);
    if (drawn > 1) {
        // The start line: a white tick across the road at the first point.
        const ImVec2 a = points[0];
        const ImVec2 b = points[1];
        float dx = b.x - a.x;
        float dy = b.y - a.y;
        // The lower bound avoids dividing by zero when the first two points coincide; the tick
        // then shrinks to nothing.
        const float length = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
        dx /= length;
        dy /= length;
        // (-dy, dx) is the direction turned by a quarter, so the tick crosses the road and reaches
        // 0.6 of its width to each side. For a road 10 wide running along x it goes from 6 below
        // the point to 6 above.
        drawList.AddLine(ImVec2(a.x - dy * road * 0.6f, a.y + dx * road * 0.6f),
                         ImVec2(a.x + dy * road * 0.6f, a.y - dx * road * 0.6f), color({1, 1, 1}),
                         road * 0.4f);
    }
}

}  // namespace app
