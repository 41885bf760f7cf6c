#pragma once
// The risk register of one account: risks in register order, their categories in creation
// order, and the counter their numbers come from. Every statement carries the account.

#include "domain/documentation_records.hpp"
#include "store/db.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::store {

// The stored columns of a risk, in the order riskFrom reads them.
extern const char* const kRiskColumns;
domain::Risk riskFrom(const Cursor& c);

// In register order ("order", then id).
std::vector<domain::Risk> listRisks(Database& db, int64_t accountId);
std::optional<domain::Risk> findRisk(Database& db, int64_t accountId, int64_t id);
// Stores a new risk with its number, order and moments as given (now when empty); sets its id.
void insertRisk(Database& db, int64_t accountId, domain::Risk& risk);
// Writes the fields a request may change; sets updatedAt.
void updateRisk(Database& db, int64_t accountId, domain::Risk& risk);
bool deleteRisk(Database& db, int64_t accountId, int64_t id);
// The place after the register's last risk.
int64_t nextRiskOrder(Database& db, int64_t accountId);
// Gives each id its position in `ids` as its order.
void setRiskOrder(Database& db, int64_t accountId, const std::vector<int64_t>& ids);

// The next number of the account's counter (1 for the first risk); a number is never given
// twice, even once its risk is deleted.
int64_t takeRiskNumber(Database& db, int64_t accountId);
// The last number given; 0 before the first.
int64_t lastRiskNumber(Database& db, int64_t accountId);
// Sets the counter, so that the next number is `last` + 1.
void setLastRiskNumber(Database& db, int64_t accountId, int64_t last);

// In creation order.
std::vector<domain::RiskCategory> listRiskCategories(Database& db, int64_t accountId);
std::optional<domain::RiskCategory> findRiskCategory(Database& db, int64_t accountId, int64_t id);
// The category whose name equals `name` ignoring case, if any.
std::optional<domain::RiskCategory> findRiskCategoryNamed(Database& db, int64_t accountId, const std::string& name);
void insertRiskCategory(Database& db, int64_t accountId, domain::RiskCategory& category);
void renameRiskCategory(Database& db, int64_t accountId, int64_t id, const std::string& name);
bool deleteRiskCategory(Database& db, int64_t accountId, int64_t id);
// Gives the risks filed under `from` (ignoring case) the category `to`; returns how many.
int64_t moveRisksToCategory(Database& db, int64_t accountId, const std::string& from, const std::string& to);
// The default categories, when the account has none at all.
void ensureDefaultRiskCategories(Database& db, int64_t accountId);

}  // namespace orvane::store
