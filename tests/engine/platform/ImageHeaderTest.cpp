/*
 * Tests reading the format and size of a PNG or JPEG from its leading bytes, before anything is
 * decoded. Helpers assemble the bytes piece by piece, so a case can place one odd segment or one
 * bad field exactly where it wants. Accepted headers must give the stated size; refused ones must
 * give a reason, matched by a part of its text. A last test cuts good headers at each possible
 * length.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ImageHeader.h"
#include "support/CraftedImages.h"

namespace tt {
namespace {

using namespace crafted;

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// In JPEG cases the reader has to walk from segment to segment until it meets a frame header, so
// the tables vary what stands before the frame.
TEST(ImageHeader, ReadsTheSizeEachFormatStates) {
    struct Case {
        const char* name;
        Bytes bytes;
        ImageFormat format;
        std::uint32_t width, height;
    };
    // In the fill bytes case, the extra 0xFF bytes pad the marker 0xD0, and neither 0xD0 nor 0x01
    // has a length field. A reader taking the next two bytes as a length would lose its place. The
    // look-alike in the comment would give 65535 x 65535 and be refused, so accepting 5 x 6 proves
    // the payload was skipped.
    const Case cases[] = {
        {"png", PngHeader(100, 50), ImageFormat::Png, 100, 50},
        {"png at the largest size", PngHeader(MaxImageSide, MaxImageSide), ImageFormat::Png, MaxImageSide,
         MaxImageSide},
        {"jpeg after its app segment", Jpeg({App0, Frame(16, 8)}), ImageFormat::Jpeg, 16, 8},
        {"progressive jpeg after tables",
         Jpeg({Segment(0xDB, {0, 1, 2, 3}), Segment(0xC4, {0, 1}), Frame(7, 9, 0xC2)}), ImageFormat::Jpeg, 7,
         9},
        {"fill bytes and markers without a segment",
         Jpeg({{0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01}, Frame(3, 4)}), ImageFormat::Jpeg, 3, 4},
        // A segment's payload is skipped whole: the frame header look-alike inside it is not the frame.
        {"frame look-alike inside a comment",
         Jpeg({Segment(0xFE, {0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF}), Frame(5, 6)}),
         ImageFormat::Jpeg, 5, 6},
        // Huffman and arithmetic tables share the frame markers' range but are not frames.
        {"tables in the frame range",
         Jpeg({Segment(0xC4, {8, 0xFF, 0xFF, 0xFF, 0xFF}), Segment(0xCC, {8, 0xFF, 0xFF, 0xFF, 0xFF}),
               Frame(2, 2)}),
         ImageFormat::Jpeg, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto header = CheckImageHeader(c.bytes, &error);
        // Stops the case here, because the checks below dereference the result.
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

TEST(ImageHeader, RefusesOtherFormatsDamageAndHugeSizesWithAReason) {
    const Bytes png = PngHeader(10, 10);
    Bytes pngNotIhdrFirst = png;
    // The signature takes 8 bytes and the chunk length 4, so byte 12 is the first letter of the
    // chunk type. The rest of the header stays valid, leaving the type as the one thing to object
    // to.
    pngNotIhdrFirst[12] = 'g';
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // part of the error text
    };
    // Byte 20 in the stray byte case is counted from the start of the data: 2 for the opening
    // marker and 18 for the app segment. A segment length includes its own two bytes, so a value
    // of 1 is impossible, and subtracting 2 from it would wrap round in unsigned arithmetic. The
    // segment running past the end claims 0x7FFF bytes but has just two after its length.
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"svg", FromText("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'></svg>"),
         "not a PNG or JPEG"},
        {"bitmap", FromText("BM\x3e\0\0\0"), "not a PNG or JPEG"},
        {"png signature alone", Bytes(png.begin(), png.begin() + 8), "cut short"},
        {"png without ihdr first", pngNotIhdrFirst, "without its IHDR"},
        {"png too wide", PngHeader(100000, 10), "image too large: 100000x10 (at most 4096x4096)"},
        {"png too tall", PngHeader(10, MaxImageSide + 1), "too large"},
        {"png of the largest sizes", PngHeader(0xFFFFFFFF, 0xFFFFFFFF), "too large"},
        {"png of empty width", PngHeader(0, 10), "empty size 0x10"},
        {"jpeg too large", Jpeg({App0, Frame(65000, 65000)}), "image too large: 65000x65000"},
        {"jpeg too tall in the last frame kind", Jpeg({Frame(10, 5000, 0xCF)}), "too large"},
        {"jpeg height left to a later marker", Jpeg({Frame(10, 0)}), "empty size 10x0"},
        {"jpeg soi alone", Jpeg({}), "cut short"},
        {"jpeg scan before the frame", Jpeg({App0, Segment(0xDA, {1, 1, 0, 0, 63, 0}), Frame(1, 1)}),
         "without a frame header"},
        {"jpeg end before the frame", Jpeg({{0xFF, 0xD9}, Frame(1, 1)}), "without a frame header"},
        {"jpeg bytes between segments", Jpeg({App0, {0x00}, Frame(1, 1)}), "damaged data at byte 20"},
        {"jpeg second soi", Jpeg({{0xFF, 0xD8}, Frame(1, 1)}), "misplaced marker"},
        {"jpeg segment length below its own", Jpeg({{0xFF, 0xE1, 0x00, 0x01}, Frame(1, 1)}),
         "damaged segment"},
        {"jpeg short frame header", Jpeg({Segment(0xC0, {8, 0, 1, 0, 1})}), "damaged frame header"},
        {"jpeg segment past the end", Jpeg({Segment(0xE1, {1, 2, 3}), {0xFF, 0xE2, 0x7F, 0xFF, 1, 2}}),
         "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(CheckImageHeader(c.bytes, &error));
        // Matching the reason shows that the input failed for the fault it was built with and not
        // for an earlier one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(CheckImageHeader(PngHeader(100000, 1), nullptr)) << "the error text is optional";
}

// Every prefix of a good header is refused: the header is read only where the bytes are.
TEST(ImageHeader, RefusesEveryTruncatedHeader) {
    const Bytes headers[] = {PngHeader(20, 10), Jpeg({App0, Segment(0xDB, {0, 1, 2}), Frame(20, 10)})};
    for (const Bytes& whole : headers) {
        // The whole header has to pass first; otherwise the refusals below could come from a bad
        // sample and prove nothing about cutting.
        ASSERT_TRUE(CheckImageHeader(whole, nullptr));
        // Starts with no bytes at all and ends one byte short of the whole.
        for (std::size_t n = 0; n < whole.size(); ++n) {
            SCOPED_TRACE(n);
            Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));  // its own allocation, for ASan
            std::string error;
            EXPECT_FALSE(CheckImageHeader(cut, &error));
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace tt
