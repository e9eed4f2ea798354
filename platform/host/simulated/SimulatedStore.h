#pragma once

#include <string>
#include <vector>

#include "platform/host/interfaces/StoreHost.h"

namespace tessera::host {

// Headless store: a catalogue with scripted outcomes, read from a JSON settings file at every question (so
// it can be edited while the program runs), and a payment queue stepped by pump. The file:
//   { "canMakePayments": true,
//     "products": [ { "id": "com.game.gold", "title": "...", "description": "...", "price": "6.00",
//                     "outcome": "purchased" | "failed" | "cancelled" | "restored",
//                     "receipt": "text" (null: none; absent: one made up), "error": "description" } ],
//     "productsRequestError": "description" }
// Without a file the catalogue is open: every product id is known and purchased. With one, an id it does
// not list fails. A file that does not parse logs one line and counts as absent.
// A payment is reported purchasing at the next pump and in its outcome at the pump after; a product request
// is answered at the next pump.
class SimulatedStore : public StoreHost {
public:
    // settingsPath empty: "store.json" in the writable folder, looked up at each read.
    explicit SimulatedStore(std::string settingsPath = std::string());

    bool canMakePayments() override;
    void addTransactionObserver(StoreObserver* observer) override;
    void removeTransactionObserver(StoreObserver* observer) override;
    void addPayment(const std::string& productIdentifier, int quantity) override;
    void finishTransaction(const std::string& transactionIdentifier) override;
    void startProductsRequest(const std::vector<std::string>& productIdentifiers,
                              ProductsRequestDelegate* delegate) override;
    void pump() override;

    std::string settingsPath() const;
    // What the store was asked and what it holds, for tests.
    const std::vector<std::string>& payments() const { return m_payments; }
    const std::vector<std::string>& finished() const { return m_finished; }
    bool isFinished(const std::string& transactionIdentifier) const;
    // Transactions reported in a final state and not finished yet.
    const std::vector<StoreTransaction>& unfinished() const { return m_unfinished; }

private:
    struct Entry {
        StoreProduct product;
        std::string outcome = "purchased";
        bool hasReceipt = true;
        bool receiptGiven = false;
        std::string receipt;
        std::string error;
    };
    struct Settings {
        bool canMakePayments = true;
        bool open = true;  // no file: every id is known
        std::vector<Entry> entries;
        bool requestFails = false;
        std::string requestError;
        const Entry* find(const std::string& id) const;
    };
    struct Pending {
        unsigned long long due = 0;
        enum Kind { Update, Products, Redeliver } kind = Update;
        StoreTransaction transaction;
        ProductsRequestDelegate* delegate = nullptr;
        std::vector<std::string> identifiers;
        StoreObserver* observer = nullptr;
    };

    Settings readSettings() const;
    void settle(const StoreTransaction& t);

    std::string m_settingsPath;
    std::vector<StoreObserver*> m_observers;
    std::vector<Pending> m_pending;
    std::vector<StoreTransaction> m_unfinished;
    std::vector<std::string> m_payments;
    std::vector<std::string> m_finished;
    unsigned long long m_turn = 0;
    unsigned long long m_nextTransaction = 1;
};

}  // namespace tessera::host
