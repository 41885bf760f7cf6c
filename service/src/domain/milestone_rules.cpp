/*
 * Checks milestone input. isHexColor tests the colour's form, and applyMilestoneFields reads the
 * body through api::Fields: on update only the keys present are touched, while creating requires a
 * name, a date and a colour. Each fault throws a 400 at once, and each field is written onto the
 * milestone as soon as it passes.
 */
#include "domain/milestone_rules.hpp"

#include "api/json_input.hpp"
#include "domain/dates.hpp"
#include "domain/text.hpp"
#include "http/message.hpp"

#include <boost/json.hpp>

#include <cctype>

namespace orvane::domain {

using http::badRequest;

bool isHexColor(std::string_view t) {
  // Seven characters: '#' and six hex digits; "#1A2b3C" passes.
  if (t.size() != 7 || t[0] != '#') return false;
  for (char c : t.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void applyMilestoneFields(Milestone& m, const boost::json::object& body, bool creating) {
  api::Fields f(body);
  if (creating || f.has("name")) {
    // Stored trimmed; the two-character minimum belongs to the form, which counts the spaces
    // it sends ("  a" passes there and is stored "a").
    auto name = f.optText("name");
    if (!name) throw badRequest("Le nom du jalon est requis.");
    // The name is limited in characters, while the description below is limited in bytes.
    if (characterCount(*name) > 500) throw badRequest("Le nom est trop long (500 caractères au plus).");
    m.name = *name;
  }
  if (creating || f.has("date")) {
    auto date = f.optText("date");
    if (!date) throw badRequest("La date est requise.");
    if (!isDate(*date)) throw badRequest("La date n'est pas une date valide (aaaa-mm-jj).");
    m.date = *date;
  }
  if (f.has("description")) {
    m.description = f.optText("description");
    if (m.description && m.description->size() > 20000) throw badRequest("La description est trop longue.");
  }
  if (creating || f.has("color")) {
    auto color = f.optText("color");
    if (!color) throw badRequest("La couleur est requise.");
    if (!isHexColor(*color)) throw badRequest("La couleur doit être au format #rrggbb.");
    // Lowered so that "#FFAA00" and "#ffaa00" are stored alike.
    for (auto& c : *color) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m.color = *color;
  }
}

}  // namespace orvane::domain
