/*
 * Provides shared helpers for the share tests. It gives a second app's error logger a fixed, quiet
 * environment, and it writes an Info.plist and solid-colour PNGs into a temporary bundle folder
 * before an app is made over it. It also captures standard output around a callable. After a share
 * has written to the pasteboard, it reads the payload item back either as a parsed plist or
 * through the keyed unarchiver.
 */
#include "tests/share/ShareFixtures.h"

#include "engine/render/CCImageCodecs.h"
#include "platform/host/linux/KeyedArchive.h"

namespace tessera::test {

share::SDKExceptionLogger::Environment SdkSide::quietEnvironment() {
    share::SDKExceptionLogger::Environment env;
    env.displayName = "Demo";
    env.bundleVersion = "1.0";
    // A fixed clock makes any time the logger records the same on every run.
    env.clock = [] { return int64_t{1700000000}; };
    env.pumpEachFrame = false;
    return env;
}

void ShareTest::writeInfoPlist(const TempFolder& folder, const std::string& displayName,
                               const std::vector<std::string>& iconFiles) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>CFBundleVersion</key><string>1.0</string>";
    // An empty name leaves the display-name key out altogether instead of writing an empty string.
    if (!displayName.empty())
        xml += "<key>CFBundleDisplayName</key><string>" + displayName + "</string>";
    xml += "<key>CFBundleIcons</key><dict><key>CFBundlePrimaryIcon</key><dict><key>CFBundleIconFiles</"
           "key><array>";
    // An empty list still writes the nested icon dictionaries, with an empty array.
    for (const std::string& file : iconFiles)
        xml += "<string>" + file + "</string>";
    xml += "</array></dict></dict></dict></plist>\n";
    folder.write("Info.plist", xml);
}

void ShareTest::writePng(const TempFolder& folder, const std::string& name, unsigned width, unsigned height,
                         unsigned char red) {
    // Four bytes per pixel in RGBA order, so 3x2 pixels take 24 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    std::vector<unsigned char> png;
    // ASSERT_TRUE in a void helper returns from it on failure and marks the test failed, so no
    // file is written then.
    ASSERT_TRUE(ccEncodePng(pixels.data(), width, height, 4, png));
    folder.write(name, std::string(png.begin(), png.end()));
}

std::string capturedLog(const std::function<void()>& body) {
    ::testing::internal::CaptureStdout();
    body();
    // Flushing moves anything the C stdio buffer still holds into the capture before it is read
    // and ended.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

std::string plistXml(plist_t node) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    // A null buffer gives an empty string; otherwise the reported length bounds the copy.
    std::string out(xml ? xml : "", length);
    plist_to_xml_free(xml);
    return out;
}

plist_t payloadPlist(const host::Pasteboard& board) {
    std::vector<unsigned char> bytes;
    // Null when the pasteboard holds no item of the payload type.
    if (!board.dataForType(share::kTYPasteboardType, bytes))
        return nullptr;
    plist_t parsed = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                      &parsed);
    return parsed;
}

plist_t payloadTree(const host::Pasteboard& board) {
    std::vector<unsigned char> bytes;
    if (!board.dataForType(share::kTYPasteboardType, bytes))
        return nullptr;
    return host::keyedUnarchive(bytes.data(), bytes.size(), nullptr);
}

}  // namespace tessera::test
