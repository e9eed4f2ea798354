#pragma once

#include <string>
#include <vector>

#include "platform/host/interfaces/StoreHost.h"

namespace tessera {

// Buys game goods through the platform's store. The scripts ask for a product by its store id; the manager
// adds a payment and, as observer of the store's payment queue, follows the transaction: a purchase is
// finished with the store and its receipt handed to the scripts in Base64 by the Lua chunk
// "do SetReceipt('<receipt>') end"; a failed or cancelled one is finished and "do SetReceipt() end" runs.
// The transaction is finished before the chunk runs, so a script error cannot leave it pending (and a
// receipt the scripts fail to record is not offered again). Nothing is granted here: the scripts decide.
// Store answers arrive on later turns of the frame loop, never inside purchaseProducts. Main thread only.
class IAPManager : public host::StoreObserver, public host::ProductsRequestDelegate {
public:
    // The one manager, made on first use under a lock and then registered as observer of the store's
    // payment queue; it lives for the whole run.
    static IAPManager* sharedIAPManager();

    // Starts a purchase of productId: straight to the payment queue, or after a product-information request
    // when check is true. When the device may not pay, an alert says so and nothing else happens. Always 0.
    int purchaseProducts(const std::string& productId, bool check);
    void doPurchaseProduct();
    void RequestProductData();

    // Base64 (standard alphabet, "=" fill, no line breaks) of the bytes; empty for a length of 0 or less.
    // The system's one Base64 encoder.
    static std::string encode(const char* bytes, int length);

    const std::string& currProductId() const { return m_currProductId; }

    // Steps of the transaction handling.
    void completeTransaction(const host::StoreTransaction& transaction);
    void failedTransaction(const host::StoreTransaction& transaction);
    void restoreTransaction(const host::StoreTransaction& transaction);
    void recordTransaction(const std::string& product);
    void provideContent(const std::string& product);

    // host::StoreObserver
    void updatedTransactions(const std::vector<host::StoreTransaction>& transactions) override;
    void restoreCompletedTransactionsFailed(const std::string& errorDescription) override;
    void restoreCompletedTransactionsFinished() override {}
    // host::ProductsRequestDelegate
    void didReceiveResponse(const std::vector<host::StoreProduct>& products,
                            const std::vector<std::string>& invalidIdentifiers) override;
    void didFail(const std::string& localizedDescription) override;
    void requestDidFinish() override;

    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

private:
    IAPManager() = default;
    ~IAPManager() override = default;

    std::string m_currProductId;
};

}  // namespace tessera
