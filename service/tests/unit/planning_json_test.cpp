// The task writer produces the JSON text by hand; whatever a task holds must read back as the
// same values through a real JSON parser.

#include "api/planning_json.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace orvane;
namespace json = boost::json;

TEST(TaskJson, ReadsBackThroughAJsonParserWithEveryKindOfText) {
  domain::Task t;
  t.id = 42;
  // The title mixes a quote, a backslash, a newline, a tab, a control byte, accents and a
  // four-byte emoji. Each must be escaped so that the parser returns the identical string.
  t.title = "Guillemets \" barre \\ retour\nà la ligne\ttab \x01 contrôle — « Réalisation » 🚀";
  t.description = std::nullopt;
  t.sectionId = 7;
  t.sectionName = "Réalisation";
  t.phase = std::nullopt;
  t.startDate = "2026-03-02";
  t.endDate = "2026-03-04";
  t.startTime = "08:00";
  t.estimatedMinutes = 900;
  t.progress = 100;
  t.status = "done";
  t.assignee = "Léa \"LM\" Martin";
  t.isMilestone = false;
  t.isRecurring = true;
  t.recurrenceRule = "daily";
  t.order = 3;
  t.milestoneId = 12;
  t.createdAt = "2026-03-01T10:00:00.000Z";
  t.updatedAt = "2026-03-01T11:00:00.000Z";

  // appendTaskJson appends one object to existing text, so the test joins two objects into an
  // array itself.
  std::string text = "[";
  api::appendTaskJson(text, domain::viewOf(t));
  text += ",";
  // Clearing both ties shows that unset optionals are written as null and not left out.
  t.milestoneId.reset();
  t.sectionId.reset();
  api::appendTaskJson(text, domain::viewOf(t));
  text += "]";

  auto list = json::parse(text).as_array();
  ASSERT_EQ(list.size(), 2u);
  auto o = list[0].as_object();
  EXPECT_EQ(o.at("id").as_int64(), 42);
  EXPECT_EQ(o.at("title").as_string(), t.title);
  EXPECT_TRUE(o.at("description").is_null());
  EXPECT_EQ(o.at("sectionId").as_int64(), 7);
  EXPECT_EQ(o.at("sectionName").as_string(), "Réalisation");
  EXPECT_TRUE(o.at("phase").is_null());
  EXPECT_EQ(o.at("assignee").as_string(), "Léa \"LM\" Martin");
  EXPECT_EQ(o.at("isRecurring").as_bool(), true);
  EXPECT_EQ(o.at("isMilestone").as_bool(), false);
  EXPECT_EQ(o.at("estimatedMinutes").as_int64(), 900);
  // The milestone tie is written as a string while sectionId is a number.
  EXPECT_EQ(o.at("milestoneId").as_string(), "12");
  // Exactly 21 keys, with null fields still present.
  EXPECT_EQ(o.size(), 21u);
  EXPECT_TRUE(list[1].as_object().at("milestoneId").is_null());
  EXPECT_TRUE(list[1].as_object().at("sectionId").is_null());
}
