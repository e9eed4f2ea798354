/*
 * Tests the in-app purchase manager against a simulated store. Each test writes a store.json
 * catalogue into the writable folder, buys a product, and pumps the store for a few turns. It then
 * checks three things: the log lines captured from stdout, the alerts recorded by the host, and
 * the Lua chunks a recording script engine receives. A second fixture drives the store through the
 * whole shell's frame loop instead of pumping it directly. The last tests check IAPManager::encode
 * against the engine's base64Decode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/base/base64.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/simulated/SimulatedStore.h"
#include "platform/services/IAPManager.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;

namespace {

// base64Decode allocates the output buffer and returns its length. The bytes are copied into a
// string and the buffer is freed with free, so callers get plain text to compare.
std::string decode(const std::string& text) {
    unsigned char* out = nullptr;
    int n = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<unsigned>(text.size()), &out);
    std::string bytes(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
    std::free(out);
    return bytes;
}

// A store settings file in the writable folder and a recording script engine. What happened is kept as one
// list of events: log lines, alerts and chunks run, in order.
class PurchaseTest : public test::ServicesTest {
protected:
    // The hook records only executeString calls, which is how the manager hands chunks to the
    // scripts. Alongside each chunk it stores whether the store's unfinished list was empty at
    // that moment, so tests can check that the transaction was finished before the receipt reached
    // the scripts.
    void SetUp() override {
        test::ServicesTest::SetUp();
        m_engine = test::RecordingScriptEngine::install();
        m_engine->onCall = [this](const test::RecordingScriptEngine::Call& call) {
            if (call.method != "executeString")
                return;
            chunks.push_back(call.text);
            // Whether the store had finished every transaction it reported when the chunk ran.
            finishedBeforeChunk.push_back(store().unfinished().empty());
        };
    }
    // The engine installed in SetUp is removed before the base fixture tears down.
    void TearDown() override {
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        test::ServicesTest::TearDown();
    }
    host::SimulatedStore& store() { return *hostPlatform().simulatedStore(); }
    void settings(const std::string& json) { writable.write("store.json", json); }
    // Buys and runs n turns of the store, answering the log lines written meanwhile.
    std::vector<std::string> buy(const std::string& product, bool check = false, int turns = 2) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(IAPManager::sharedIAPManager()->purchaseProducts(product, check), 0);
        EXPECT_TRUE(chunks.empty()) << "nothing reaches the scripts inside the call";
        for (int i = 0; i < turns; ++i)
            store().pump();
        return test::outputLines(testing::internal::GetCapturedStdout());
    }
    const std::vector<host::AlertHost::Alert>& alerts() { return hostPlatform().recordingAlerts()->shown(); }

    test::RecordingScriptEngine* m_engine = nullptr;
    std::vector<std::string> chunks;
    std::vector<bool> finishedBeforeChunk;
};

// One product per branch: purchased with a receipt, cancelled, failed with an error, purchased
// with a null receipt, an id without dots, and restored.
const char* kCatalogue = R"({
  "products": [
    {"id": "com.game.gold.60", "title": "60 gold", "price": "6.00", "outcome": "purchased", "receipt": "receipt of gold"},
    {"id": "com.game.gem", "outcome": "cancelled"},
    {"id": "com.game.card", "outcome": "failed", "error": "Cannot connect"},
    {"id": "com.game.", "outcome": "purchased", "receipt": null},
    {"id": "vip", "outcome": "purchased"},
    {"id": "com.game.old", "outcome": "restored"}
  ]
})";

}  // namespace

TEST_F(PurchaseTest, APurchaseIsFinishedThenItsReceiptReachesTheScriptsThenTheAlertShows) {
    settings(kCatalogue);
    std::vector<std::string> log = buy("com.game.gold.60");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Tessera: ---------发送购买请求------------", "Tessera: 允许程序内付费购买",
                       "Tessera: -----paymentQueue--------", "Tessera: -----商品添加进列表 --------",
                       "Tessera: -----paymentQueue--------", "Tessera: -----completeTransaction--------",
                       "Tessera: -----记录交易--------", "Tessera: -----下载--------",
                       "Tessera: ----end-------", "Tessera: -----交易完成 --------",
                       "Tessera: alert: title \"\" message \"购买成功\" button \"关闭\""}));
    ASSERT_EQ(chunks.size(), 1u);
    // The receipt travels base64 encoded inside a single-quoted argument. The next line decodes it
    // back to the catalogue's text.
    EXPECT_EQ(chunks[0], "do SetReceipt('cmVjZWlwdCBvZiBnb2xk') end");
    EXPECT_EQ(decode("cmVjZWlwdCBvZiBnb2xk"), "receipt of gold");
    EXPECT_TRUE(finishedBeforeChunk[0]) << "the transaction is finished before the receipt chunk runs";
    EXPECT_EQ(store().payments(), (std::vector<std::string>{"com.game.gold.60"}));
    EXPECT_EQ(store().finished().size(), 1u);
    EXPECT_EQ(IAPManager::sharedIAPManager()->currProductId(), "com.game.gold.60");
}

TEST_F(PurchaseTest, ACancelledPurchaseShowsItsAlertAndRunsTheEmptyReceiptChunk) {
    settings(kCatalogue);
    std::vector<std::string> log = buy("com.game.gem");
    // Skipping four lines drops the opening lines every purchase logs, shown in full in the first
    // test.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
              (std::vector<std::string>{"Tessera: -----paymentQueue--------", "Tessera: 失败",
                                        "Tessera: alert: title \"\" message \"您取消了购买\" button \"关闭\"",
                                        "Tessera: -----交易失败 --------"}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"do SetReceipt() end"}));
    EXPECT_TRUE(finishedBeforeChunk[0]);
}

TEST_F(PurchaseTest, OtherFailuresRunTheEmptyReceiptChunkWithoutAnAlert) {
    settings(kCatalogue);
    // A product absent from the catalogue fails the same way as an explicit failed outcome: no
    // alert, and the empty SetReceipt() chunk.
    for (const char* product : {"com.game.card", "not.in.the.catalogue"}) {
        chunks.clear();
        std::vector<std::string> log = buy(product);
        EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
                  (std::vector<std::string>{"Tessera: -----paymentQueue--------", "Tessera: 失败",
                                            "Tessera: -----交易失败 --------"}))
            << product;
        EXPECT_EQ(chunks, (std::vector<std::string>{"do SetReceipt() end"}));
    }
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(store().unfinished().empty());
}

TEST_F(PurchaseTest, WhenPaymentsAreNotAllowedOnlyTheAlertShows) {
    // With payments refused, nothing is queued. Only the refusal line and its alert appear. The
    // alert counts as titled even though its title text is empty.
    settings(R"({"canMakePayments": false})");
    std::vector<std::string> log = buy("com.game.gold.60");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Tessera: 不允许程序内付费购买",
                       "Tessera: alert: title \"\" message \"不允许应用程序内购买\" button \"关闭\""}));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0].hasTitle);
    EXPECT_TRUE(store().payments().empty());
    EXPECT_TRUE(chunks.empty());
}

// recorded says whether the record and download lines are expected for this id.
struct ProductIdCase {
    const char* product;
    bool recorded;
};

// Lets gtest print the case by its product id in test names and failures.
std::ostream& operator<<(std::ostream& os, const ProductIdCase& c) { return os << c.product; }

class ProductIdTest : public PurchaseTest, public ::testing::WithParamInterface<ProductIdCase> {};

// The last piece is the text after the final dot. "vip" has no dot, so the whole id counts and is
// recorded. "com.game." and "com.game.." end in an empty piece, so nothing is recorded. All five
// ids still run exactly one chunk and leave nothing unfinished.
TEST_P(ProductIdTest, OnlyANonEmptyLastPieceIsRecordedAndProvided) {
    // Without a settings file the catalogue is open: every product is bought.
    std::vector<std::string> log = buy(GetParam().product);
    const size_t expected = GetParam().recorded ? 1u : 0u;
    EXPECT_EQ(test::linesWith(log, "-----记录交易--------").size(), expected);
    EXPECT_EQ(test::linesWith(log, "-----下载--------").size(), expected);
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(store().unfinished().empty());
}

INSTANTIATE_TEST_SUITE_P(Ids, ProductIdTest,
                         ::testing::Values(ProductIdCase{"com.game.gold.60", true},
                                           ProductIdCase{"vip", true}, ProductIdCase{"com.game.", false},
                                           ProductIdCase{"com.game..", false}, ProductIdCase{"", false}));

// A null receipt still passes an argument, the empty quoted text. This differs from failures,
// which call SetReceipt() with none.
TEST_F(PurchaseTest, AnAbsentReceiptGivesTheEmptyQuotedText) {
    settings(kCatalogue);
    buy("com.game.");
    EXPECT_EQ(chunks, (std::vector<std::string>{"do SetReceipt('') end"}));
}

// A restored outcome runs no chunk and shows no alert. The store keeps the transaction unfinished.
TEST_F(PurchaseTest, ARestoredTransactionIsOnlyLogged) {
    settings(kCatalogue);
    std::vector<std::string> log = buy("com.game.old");
    EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
              (std::vector<std::string>{"Tessera: -----paymentQueue--------", "Tessera:  交易恢复处理",
                                        "Tessera: -----已经购买过该商品 --------",
                                        "Tessera: -----商品添加进列表 --------"}));
    EXPECT_TRUE(chunks.empty());
    EXPECT_EQ(store().unfinished().size(), 1u) << "restored transactions are not finished";
}

// With the check, product information is logged before the purchase request. The payment is queued
// only after that answer, so the queue line comes fourteenth.
TEST_F(PurchaseTest, WithTheCheckTheProductRequestComesFirstAndThePaymentFollowsItsAnswer) {
    settings(kCatalogue);
    std::vector<std::string> log = buy("com.game.gold.60", true, 3);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 14),
              (std::vector<std::string>{
                  "Tessera: ---------请求对应的产品信息------------", "Tessera: 允许程序内付费购买",
                  "Tessera: -----------收到产品反馈信息--------------", "Tessera: 产品Product ID:()",
                  "Tessera: 产品付费数量: 1", "Tessera: product info", "Tessera: SKProduct 描述信息",
                  "Tessera: 产品标题 60 gold", "Tessera: 产品描述信息: ", "Tessera: 价格: 6.00",
                  "Tessera: Product id: com.game.gold.60", "Tessera: ---------发送购买请求------------",
                  "Tessera: ----------反馈信息结束--------------", "Tessera: -----paymentQueue--------"}));
    EXPECT_EQ(chunks, (std::vector<std::string>{"do SetReceipt('cmVjZWlwdCBvZiBnb2xk') end"}));

    chunks.clear();
    // An unknown product gets a count of 0 in the product answer, yet it is still paid for. It
    // then fails against the catalogue and runs the empty chunk.
    log = buy("unknown.product", true, 3);
    EXPECT_EQ(log[3], "Tessera: 产品Product ID:(unknown.product)");
    EXPECT_EQ(log[4], "Tessera: 产品付费数量: 0");
    EXPECT_EQ(chunks, (std::vector<std::string>{"do SetReceipt() end"})) << "paid for even though unknown";
}

// A product request error shows an alert with its own "Alert" title and "Close" button, and no
// payment is added.
TEST_F(PurchaseTest, AFailedProductRequestShowsTheErrorAndAddsNoPayment) {
    settings(R"({"productsRequestError": "The store is unreachable"})");
    std::vector<std::string> log = buy("com.game.gold.60", true, 3);
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "Tessera: ---------请求对应的产品信息------------", "Tessera: 允许程序内付费购买",
                  "Tessera: -------弹出错误信息----------",
                  "Tessera: alert: title \"Alert\" message \"The store is unreachable\" button \"Close\""}));
    EXPECT_TRUE(store().payments().empty());
}

// Text that is not a JSON object is logged, then treated like a missing file. The catalogue stays
// open and the purchase succeeds with a receipt.
TEST_F(PurchaseTest, AStoreFileThatDoesNotParseIsLoggedAndTheCatalogueStaysOpen) {
    settings("{ not json");
    std::vector<std::string> log = buy("com.game.gold.60");
    EXPECT_FALSE(test::linesWith(log, "store.json is not a JSON object").empty());
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].rfind("do SetReceipt('", 0), 0u);
}

namespace {
// The whole shell: the store is stepped by the frame loop's turns.
class PurchaseLoopTest : public test::ShellTest {
protected:
    // The writable folder is set before the shell fixture's own SetUp runs. TearDown purges the
    // file utilities after the shell is gone, so the next test builds them anew.
    void SetUp() override {
        CCFileUtilsLinux::setWritableFolder(m_writable.path());
        test::ShellTest::SetUp();
    }
    void TearDown() override {
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        test::ShellTest::TearDown();
        CCFileUtils::purgeFileUtils();
    }
    test::TempFolder m_writable;
};
}  // namespace

// The loop's turns pump the store. After the first turn the transaction is only purchasing, and
// the receipt chunk arrives on the second.
TEST_F(PurchaseLoopTest, StoreAnswersArriveOnLaterTurnsOfTheFrameLoop) {
    ASSERT_TRUE(launch());
    auto* engine = test::RecordingScriptEngine::install();
    IAPManager::sharedIAPManager()->purchaseProducts("com.game.gold.60", false);
    EXPECT_EQ(engine->countOf("executeString"), 0);
    turns(1);
    EXPECT_EQ(engine->countOf("executeString"), 0) << "purchasing only";
    turns(1);
    ASSERT_EQ(engine->countOf("executeString"), 1);
    const std::string chunk = engine->callsTo("executeString")[0].text;
    ASSERT_EQ(chunk.rfind("do SetReceipt('", 0), 0u) << chunk;
    // 15 is the length of "do SetReceipt('" and 6 is the length of "') end". The substring is the
    // bare base64 receipt, which for this simulated purchase contains the product id.
    const std::string receipt = decode(chunk.substr(15, chunk.size() - 15 - 6));
    EXPECT_NE(receipt.find("com.game.gold.60"), std::string::npos) << receipt;
}

struct Base64Case {
    std::string bytes;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const Base64Case& c) { return os << "\"" << c.text << "\""; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

// Each row is checked both ways: encode must give the text, and decode must give the bytes back.
TEST_P(Base64Test, EncodesWithTheStandardAlphabetAndFill) {
    const Base64Case& c = GetParam();
    EXPECT_EQ(IAPManager::encode(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text);
    EXPECT_EQ(decode(c.text), c.bytes);
}

// Padding follows the leftover bytes. One leftover byte gives "==" ("a" → "YQ==") and two give "="
// ("ab" → "YWI="). The three high bytes produce "+/+/", which covers both non-alphanumeric letters
// of the alphabet. Four zero bytes give two full characters plus "==".
INSTANTIATE_TEST_SUITE_P(Table, Base64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"a", "YQ=="},
                                           Base64Case{"ab", "YWI="}, Base64Case{"abc", "YWJj"},
                                           Base64Case{"foobar", "Zm9vYmFy"}, Base64Case{"fooba", "Zm9vYmE="},
                                           Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{std::string("\xfb\xff\xbf", 3), "+/+/"},
                                           Base64Case{std::string("\0\0\0\0", 4), "AAAAAA=="}));

// 57 bytes make 19 groups of 3, which encode to 76 characters. The encoder inserts no newline at
// that length or any other.
TEST(Base64EncodeTest, LongInputsHaveNoLineBreaksAndEveryByteRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 57; ++i)
        bytes += static_cast<char>('A' + i % 26);
    std::string text = IAPManager::encode(bytes.data(), 57);
    EXPECT_EQ(text.size(), 76u);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 0, 17, …, 255. The size is 4 × ceil(n/3); for example 17 bytes give 4 × 6 = 24
    // characters.
    for (int length = 0; length <= 256; length += 17) {
        std::string part = all.substr(0, static_cast<size_t>(length));
        std::string encoded = IAPManager::encode(part.data(), length);
        EXPECT_EQ(encoded.size(), 4u * ((static_cast<size_t>(length) + 2) / 3));
        EXPECT_EQ(decode(encoded), part) << length;
    }
    // A negative length or a null pointer yields empty text rather than a failure.
    EXPECT_EQ(IAPManager::encode("abc", -5), "");
    EXPECT_EQ(IAPManager::encode(nullptr, 3), "");
}
