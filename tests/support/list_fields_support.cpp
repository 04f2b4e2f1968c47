/*
 * Wraps the list line rules' view and output-parameter routines so that each returns an
 * independent string by value.
 */
#include "list_fields_support.h"

#include "list_fields.h"

namespace list_fields {

std::string FirstField(const std::string& line) {
  return std::string(FirstFieldView(line));
}

std::string Label(const std::string& sourceName) {
  std::string label;
  AssignLabel(sourceName, &label);
  return label;
}

}  // namespace list_fields
