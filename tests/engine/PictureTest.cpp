/*
 * Checks the natural size that a Picture takes from SVG text: the width and height attributes
 * first, else the last two numbers of the viewBox, else 0 by 0.
 */
#include <gtest/gtest.h>

#include "engine/platform/Picture.h"

namespace tt {

TEST(Picture, NaturalSizeOfSvgFromAttributesOrViewBox) {
    struct Case {
        const char* svg;
        float w, h;
    };
    // The stroke-width cases make sure that "width" is not found inside a longer attribute name.
    Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)", 120, 80},
        {R"(<svg width='64px' height='32px' viewBox="0 0 10 10"/>)", 64, 32},
        {R"(<?xml version="1.0"?><svg viewBox="0 0 256 128"></svg>)", 256, 128},
        {R"(<svg viewBox="-5,-5, 30,40" stroke-width="3"></svg>)", 30, 40},
        {R"(<svg stroke-width="3"></svg>)", 0, 0},
        {"not svg at all", 0, 0},
    };
    for (auto& c : cases) {
        auto p = Picture::FromSvg(c.svg, "t");
        EXPECT_FLOAT_EQ(p->width(), c.w) << c.svg;
        EXPECT_FLOAT_EQ(p->height(), c.h) << c.svg;
    }
    // Pictures made from the same text still get ids of their own.
    auto a = Picture::FromSvg("<svg/>", "a");
    auto b = Picture::FromSvg("<svg/>", "b");
    EXPECT_NE(a->id(), b->id());
}

}  // namespace tt
