#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::host {

// One payment's transaction as the store reports it. States and error codes are numbered as the platform's
// store numbers them.
struct StoreTransaction {
    enum State { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };
    static constexpr int kErrorUnknown = 0;
    static constexpr int kErrorPaymentCancelled = 2;

    std::string identifier;         // the store's transaction id
    std::string productIdentifier;  // of the payment
    int quantity = 1;
    int state = Purchasing;
    int errorCode = kErrorUnknown;  // when failed
    std::string errorDescription;   // when failed
    std::vector<uint8_t> receipt;   // when purchased; opaque bytes, possibly none
};

struct StoreProduct {
    std::string identifier;
    std::string title;
    std::string description;
    std::string price;  // as the store shows it
};

// Receives transaction updates. Called only from the store's pump, on the main thread, never from inside a
// call made on the store.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    virtual void updatedTransactions(const std::vector<StoreTransaction>& transactions) = 0;
    virtual void restoreCompletedTransactionsFailed(const std::string& errorDescription) = 0;
    virtual void restoreCompletedTransactionsFinished() = 0;
};

// Receives the answer to a product-information request, from the store's pump.
class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void didReceiveResponse(const std::vector<StoreProduct>& products,
                                    const std::vector<std::string>& invalidIdentifiers) = 0;
    virtual void didFail(const std::string& localizedDescription) = 0;
    // After a response (not after a failure).
    virtual void requestDidFinish() = 0;
};

// The platform's store with its default payment queue. Every answer about a payment or a request arrives on
// a later turn of the frame loop (pump), never inside the call that asked. Main thread only.
class StoreHost {
public:
    virtual ~StoreHost() = default;
    virtual bool canMakePayments() = 0;
    // The observer must outlive the store or be removed.
    virtual void addTransactionObserver(StoreObserver* observer) = 0;
    virtual void removeTransactionObserver(StoreObserver* observer) = 0;
    virtual void addPayment(const std::string& productIdentifier, int quantity) = 0;
    // Removes the transaction from the queue; until then it is delivered again to observers added later.
    virtual void finishTransaction(const std::string& transactionIdentifier) = 0;
    // The delegate must outlive the request's answer.
    virtual void startProductsRequest(const std::vector<std::string>& productIdentifiers,
                                      ProductsRequestDelegate* delegate) = 0;
    // Between frames: delivers what became due since the last call.
    virtual void pump() = 0;
};

}  // namespace tessera::host
