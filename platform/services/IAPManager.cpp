/*
 * Drives a store purchase from the script's request to a script callback. purchaseProducts stores
 * the product id in m_currProductId, which doPurchaseProduct, RequestProductData and
 * didReceiveResponse all read later, so a purchase started before the store answers replaces the
 * id that answer pays for. The store then calls updatedTransactions, which routes each transaction
 * by its state. Purchased ones go through completeTransaction and failed ones through
 * failedTransaction; each finishes the transaction with the store and then runs a SetReceipt chunk
 * on the script engine. Alerts go through the host's alert service.
 */
#include "platform/services/IAPManager.h"

#include <mutex>

#include "engine/CCScriptSupport.h"
#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/interfaces/StoreHost.h"
#include "platform/services/BundleLocalization.h"

namespace tessera {

namespace {

// Fetched from the current host on every call rather than kept in a variable.
host::StoreHost& store() { return host::HostPlatform::current().store(); }

// The bundle's translation of an alert text, or the key itself.
std::string localized(const char* key) { return ccLocalizedString(key); }

// Builds an alert with one button. The message is always shown and the title only when hasTitle is
// set. Only the button key is translated here, so callers pass the title and message already
// localized or as literal text.
void showAlert(bool hasTitle, const std::string& title, const std::string& message, const char* buttonKey) {
    host::AlertHost::Alert alert;
    alert.hasTitle = hasTitle;
    alert.title = title;
    alert.hasMessage = true;
    alert.message = message;
    alert.button = localized(buttonKey);
    host::HostPlatform::current().alerts().show(alert);
}

// Without a script engine the chunk is logged and dropped. The transaction has already been
// finished with the store by then, so the scripts never learn its outcome.
void runChunk(const std::string& chunk) {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine) {
        CCLog("purchase: no script engine to run \"%s\"", chunk.c_str());
        return;
    }
    engine->executeString(chunk.c_str());
}

}  // namespace

// The lock covers creation and observer registration together, so the observer is added exactly
// once; the instance is never deleted.
IAPManager* IAPManager::sharedIAPManager() {
    static std::mutex lock;
    static IAPManager* instance = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (!instance) {
        instance = new IAPManager();
        store().addTransactionObserver(instance);
    }
    return instance;
}

// The id is stored before the payment check, so even a refused purchase replaces the current
// product. Both paths return 0; the outcome arrives only through the store callbacks.
int IAPManager::purchaseProducts(const std::string& productId, bool check) {
    m_currProductId = productId;
    if (!store().canMakePayments()) {
        CCLog("不允许程序内付费购买");
        showAlert(true, "", "不允许应用程序内购买", "关闭");
        return 0;
    }
    if (check)
        RequestProductData();
    else
        doPurchaseProduct();
    CCLog("允许程序内付费购买");
    return 0;
}

void IAPManager::doPurchaseProduct() {
    CCLog("---------发送购买请求------------");
    store().addPayment(m_currProductId, 1);
}

// Asks about the current product alone; the answer comes back in didReceiveResponse or didFail,
// with this object as delegate.
void IAPManager::RequestProductData() {
    CCLog("---------请求对应的产品信息------------");
    store().startProductsRequest({m_currProductId}, this);
}

void IAPManager::didReceiveResponse(const std::vector<host::StoreProduct>& products,
                                    const std::vector<std::string>& invalidIdentifiers) {
    CCLog("-----------收到产品反馈信息--------------");
    // Joins the unknown ids into text such as "(a.x, b.y)"; with none the log shows "()".
    std::string invalid = "(";
    for (size_t i = 0; i < invalidIdentifiers.size(); ++i)
        invalid += (i ? ", " : "") + invalidIdentifiers[i];
    invalid += ")";
    CCLog("产品Product ID:%s", invalid.c_str());
    CCLog("产品付费数量: %d", static_cast<int>(products.size()));
    for (const host::StoreProduct& p : products) {
        CCLog("product info");
        CCLog("SKProduct 描述信息%s", p.description.c_str());
        CCLog("产品标题 %s", p.title.c_str());
        CCLog("产品描述信息: %s", p.description.c_str());
        CCLog("价格: %s", p.price.c_str());
        CCLog("Product id: %s", p.identifier.c_str());
    }
    // The payment goes ahead whether or not the store knew the product.
    CCLog("---------发送购买请求------------");
    // Pays for m_currProductId as it stands now, which may differ from the product asked about if
    // purchaseProducts ran again in the meantime.
    store().addPayment(m_currProductId, 1);
}

void IAPManager::didFail(const std::string& localizedDescription) {
    CCLog("-------弹出错误信息----------");
    // Unlike the other alerts, both the title and the button are looked up in the bundle's table;
    // the message is the store's own localized text.
    showAlert(true, localized("Alert"), localizedDescription, "Close");
}

void IAPManager::requestDidFinish() { CCLog("----------反馈信息结束--------------"); }

// The batch is handled in order. Purchasing only logs, Restored only logs through
// restoreTransaction and is not finished here, and other states are ignored.
void IAPManager::updatedTransactions(const std::vector<host::StoreTransaction>& transactions) {
    CCLog("-----paymentQueue--------");
    for (const host::StoreTransaction& t : transactions) {
        switch (t.state) {
        case host::StoreTransaction::Purchasing:
            CCLog("-----商品添加进列表 --------");
            break;
        case host::StoreTransaction::Purchased:
            completeTransaction(t);
            CCLog("-----交易完成 --------");
            // The success alert comes after completeTransaction, so the receipt chunk has already
            // run when it appears.
            showAlert(true, "", "购买成功", "关闭");
            break;
        case host::StoreTransaction::Failed:
            failedTransaction(t);
            CCLog("-----交易失败 --------");
            break;
        case host::StoreTransaction::Restored:
            restoreTransaction(t);
            CCLog("-----已经购买过该商品 --------");
            CCLog("-----商品添加进列表 --------");
            break;
        default:
            break;
        }
    }
}

void IAPManager::completeTransaction(const host::StoreTransaction& transaction) {
    CCLog("-----completeTransaction--------");
    // Takes the text after the last dot: "com.example.gold100" gives "gold100". An id with no dot
    // is used whole. One ending in a dot gives an empty name, which skips the two hooks but still
    // finishes the transaction.
    const std::string& product = transaction.productIdentifier;
    if (!product.empty()) {
        const size_t dot = product.rfind('.');
        const std::string last = dot == std::string::npos ? product : product.substr(dot + 1);
        if (!last.empty()) {
            recordTransaction(last);
            provideContent(last);
        }
    }
    store().finishTransaction(transaction.identifier);
    // Base64 text never holds a quote or a backslash, so placing it between single quotes keeps
    // the chunk a single Lua string literal.
    const std::string receipt = encode(reinterpret_cast<const char*>(transaction.receipt.data()),
                                       static_cast<int>(transaction.receipt.size()));
    runChunk("do SetReceipt('" + receipt + "') end");
    CCLog("----end-------");
}

void IAPManager::failedTransaction(const host::StoreTransaction& transaction) {
    CCLog("失败");
    // Only a cancel by the user gets an alert; every failure is finished and calls SetReceipt with
    // no argument.
    if (transaction.errorCode == host::StoreTransaction::kErrorPaymentCancelled)
        showAlert(true, "", "您取消了购买", "关闭");
    store().finishTransaction(transaction.identifier);
    runChunk("do SetReceipt() end");
}

void IAPManager::restoreTransaction(const host::StoreTransaction&) { CCLog(" 交易恢复处理"); }

void IAPManager::recordTransaction(const std::string&) { CCLog("-----记录交易--------"); }

void IAPManager::provideContent(const std::string&) { CCLog("-----下载--------"); }

void IAPManager::restoreCompletedTransactionsFailed(const std::string&) { CCLog("-------paymentQueue----"); }

// Each group of three bytes becomes four characters. For example "Ma" (0x4D 0x61) gives the group
// 0x4D6100, which splits into 19, 22 and 4, so the output is "TWE=".
std::string IAPManager::encode(const char* bytes, int length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (length <= 0 || !bytes)
        return std::string();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    const size_t n = static_cast<size_t>(length);
    std::string out;
    // Reserves exactly the output size: 3 bytes give 4 characters and 4 bytes give 8.
    out.reserve(4 * ((n + 2) / 3));
    for (size_t i = 0; i < n; i += 3) {
        const size_t left = n - i;
        // A short final group is zero-filled; left decides how many characters are real and how
        // many become "=".
        uint32_t group = static_cast<uint32_t>(in[i]) << 16;
        if (left > 1)
            group |= static_cast<uint32_t>(in[i + 1]) << 8;
        if (left > 2)
            group |= in[i + 2];
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out += left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return out;
}

}  // namespace tessera
