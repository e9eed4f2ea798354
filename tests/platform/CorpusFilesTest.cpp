/*
 * Real files from the shared corpus folder are loaded in place, and every test is skipped when
 * that folder is missing. corpusFiles walks the folder for paths by suffix. Plists go through the
 * file utilities' dictionary reader, while maps and tilesets go through the SAX parser.
 * MapCollector gathers their layer data, which is then base64-decoded and inflated to the size its
 * layer declares. Two more tests check single known files: a particle plist's embedded image and a
 * gzipped PVR texture. TearDown purges the pool manager and the file utilities after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCSAXParser.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"
#include "platform/CCFileUtilsLinux.h"

namespace fs = std::filesystem;
using namespace tessera;

// Real files made by public tools, loaded in place from the shared corpus when it is present.

namespace {

// Uses the error_code overloads, so a walk error ends the listing instead of throwing. Each suffix
// is tested separately, so a path ending in more than one listed suffix would be added once for
// each.
std::vector<std::string> corpusFiles(const std::vector<std::string>& suffixes) {
    std::vector<std::string> out;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(TESSERA_CORPUS_DIR, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string path = it->path().string();
        for (const std::string& suffix : suffixes)
            if (path.size() > suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(path);
    }
    return out;
}

// Collects the first element name and the layer data texts with their encodings.
class MapCollector : public CCSAXDelegator {
public:
    // root keeps the first element name. width and height stay set until the next layer, so the
    // data that follows takes its cell count from the latest layer; for example, a 30 by 20 layer
    // gives 600 cells.
    void startElement(void*, const char* name, const char** atts) override {
        if (root.empty())
            root = name;
        if (std::strcmp(name, "layer") == 0) {
            for (int i = 0; atts[i]; i += 2) {
                if (!std::strcmp(atts[i], "width"))
                    width = std::atoi(atts[i + 1]);
                if (!std::strcmp(atts[i], "height"))
                    height = std::atoi(atts[i + 1]);
            }
        }
        // Chunks of infinite maps are a later format than the engine reads; their data is not checked.
        if (std::strcmp(name, "chunk") == 0 && !data.empty())
            data.back().chunked = true;
        if (std::strcmp(name, "data") == 0) {
            inData = true;
            // A new record starts with empty strings and is not marked chunked.
            data.push_back({"", "", "", width * height, false});
            for (int i = 0; atts[i]; i += 2) {
                if (!std::strcmp(atts[i], "encoding"))
                    data.back().encoding = atts[i + 1];
                if (!std::strcmp(atts[i], "compression"))
                    data.back().compression = atts[i + 1];
            }
        }
    }
    void endElement(void*, const char* name) override {
        if (std::strcmp(name, "data") == 0)
            inData = false;
    }
    // Text may arrive over several calls, so it is appended rather than assigned.
    void textHandler(void*, const char* text, int len) override {
        if (inData)
            data.back().text.append(text, static_cast<size_t>(len));
    }

    // cells is the number of tile IDs the layer's data should hold.
    struct Data {
        std::string encoding, compression, text;
        int cells;
        bool chunked;
    };
    std::string root;
    std::vector<Data> data;
    int width = 0, height = 0;
    bool inData = false;
};

class CorpusFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TESSERA_CORPUS_DIR))
            GTEST_SKIP() << "no corpus at " << TESSERA_CORPUS_DIR;
    }
    void TearDown() override {
        CCPoolManager::purgePoolManager();
        CCFileUtils::purgeFileUtils();
    }
};

}  // namespace

TEST_F(CorpusFilesTest, EveryPlistReadsAsADictionaryOfStrings) {
    const auto paths = corpusFiles({".plist"});
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        CCDictionary* dict = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(path);
        // Each plist must read as a dictionary that is not null and has at least one entry.
        ASSERT_NE(dict, nullptr) << path;
        EXPECT_GT(dict->count(), 0u) << path;
        dict->release();
    }
}

TEST_F(CorpusFilesTest, EmbeddedParticleImageDecodesFromBase64AndGzip) {
    const std::string path = std::string(TESSERA_CORPUS_DIR) + "/particle/zame-particles/duman-2.plist";
    CCDictionary* dict = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(dict, nullptr);
    const CCString* encoded = dict->valueForKey(std::string("textureImageData"));
    unsigned char* packed = nullptr;
    // The buffers are released as the test shows: free for the decoded one and delete[] for the
    // inflated one.
    int packedLength = base64Decode(reinterpret_cast<const unsigned char*>(encoded->getCString()),
                                    encoded->length(), &packed);
    ASSERT_GT(packedLength, 0);
    unsigned char* image = nullptr;
    int imageLength = ZipUtils::ccInflateMemory(packed, static_cast<unsigned int>(packedLength), &image);
    // More than 8 bytes are required before the four-byte header is compared.
    ASSERT_GT(imageLength, 8);
    EXPECT_EQ(std::memcmp(image, "MM\0*", 4), 0);  // big-endian TIFF
    delete[] image;
    std::free(packed);
    dict->release();
}

TEST_F(CorpusFilesTest, EveryMapAndTilesetParsesAndItsLayerDataInflates) {
    const auto paths = corpusFiles({".tmx", ".tsx"});
    ASSERT_FALSE(paths.empty());
    int inflatedLayers = 0;
    for (const std::string& path : paths) {
        CCSAXParser parser;
        MapCollector collector;
        parser.setDelegator(&collector);
        // ASSERT stops the whole test at the first file that fails to parse.
        ASSERT_TRUE(parser.parse(path.c_str())) << path;
        EXPECT_TRUE(collector.root == "map" || collector.root == "tileset") << path;
        for (const auto& d : collector.data) {
            // Only base64 data that is compressed and not chunked is checked; any other encoding
            // is skipped.
            if (d.encoding != "base64" || d.compression.empty() || d.chunked)
                continue;
            unsigned char* packed = nullptr;
            int packedLength = base64Decode(reinterpret_cast<const unsigned char*>(d.text.data()),
                                            static_cast<unsigned int>(d.text.size()), &packed);
            ASSERT_GT(packedLength, 0) << path;
            unsigned char* cells = nullptr;
            // The hint and the expected length are 4 bytes a cell; a 10 by 10 layer must inflate
            // to exactly 400 bytes.
            int length = ZipUtils::ccInflateMemoryWithHint(packed, static_cast<unsigned int>(packedLength),
                                                           &cells, static_cast<unsigned int>(d.cells * 4));
            EXPECT_EQ(length, d.cells * 4) << path;
            delete[] cells;
            std::free(packed);
            ++inflatedLayers;
        }
    }
    // At least one layer must have been inflated, or the loop above checked nothing.
    EXPECT_GT(inflatedLayers, 0);
}

TEST_F(CorpusFilesTest, GzippedPvrTextureInflatesToAVersion2Header) {
    const std::string path = std::string(TESSERA_CORPUS_DIR) + "/pvr/v2-sparrow/logo_rect.pvr.gz";
    unsigned char* data = nullptr;
    // The whole file is read and inflated; the result is released with free.
    int length = ZipUtils::ccInflateGZipFile(path.c_str(), &data);
    // More than 52 bytes are required, so the four bytes read at offset 44 lie within the inflated
    // data.
    ASSERT_GT(length, 52);
    EXPECT_EQ(std::memcmp(data + 44, "PVR!", 4), 0);
    std::free(data);
}
