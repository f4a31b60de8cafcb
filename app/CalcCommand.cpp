#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/CategoryArg.h"
#include "app/CommandUtil.h"
#include "app/Commands.h"
#include "core/f_TaxItemIntf.h"
#include "core/f_TaxMgrIntf.h"
#include "rtl/Text.h"

namespace app {

namespace {

using tax::IPtr;

struct CalcArgs {
  std::string category;
  std::vector<std::string> assignments;  // NAME=VALUE, in the order given
  bool json = false;
};

std::string ErrorOf(tax::ITaxItem* item) {
  IPtr<tax::IErrorInfo> error;
  item->GetErrorInfo(error);
  return error ? error->GetErrorMsg() : std::string();
}

std::string ErrorOf(tax::ITaxItemManager* manager) {
  IPtr<tax::IErrorInfo> error;
  manager->GetErrorInfo(error);
  const std::string text = error ? error->GetErrorMsg() : std::string();
  return text.empty() ? "the record could not be made" : text;
}

// Sets the properties of the assignments in their order; false and the
// reason when one is malformed, names no property or its text is refused.
bool SetProperties(tax::ITaxItem* item, const std::vector<std::string>& assignments,
                   std::string& error) {
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "\"" + a + "\" is no assignment of the form NAME=VALUE";
      return false;
    }
    const std::string name = a.substr(0, eq);
    if (!item->HasProp(name)) {
      error = "the record has no property " + name;
      return false;
    }
    try {
      item->SetPropTextByName(name, a.substr(eq + 1));
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    } catch (...) {
      error = "the text of " + name + " was refused";
      return false;
    }
  }
  return true;
}

// The value of the last SDXM=... assignment (name in any letter case); empty when none.
std::string AssignedSDXM(const std::vector<std::string>& assignments) {
  std::string code;
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    if (eq != std::string::npos && rtl::SameText(a.substr(0, eq), "SDXM")) code = a.substr(eq + 1);
  }
  return code;
}

}  // namespace

// Computes one record of a category from the command line: a new record of
// the category's income item, the named properties set through their texts,
// for a named taxpayer the category's fill from the stored records, then
// its tax and its check. Prints every published property and the
// check's result, field and message.
CommandRun SetupCalc(CLI::App& sub, GlobalOptions& options) {
  MarkReadOnly(sub, options);
  auto args = std::make_shared<CalcArgs>();
  AddCategoryArg(sub, args->category);
  sub.add_option("assignments", args->assignments, "property texts, NAME=VALUE");
  sub.add_flag("--json", args->json, "print the record as one JSON object");
  return [args](Session& s) {
    IPtr<tax::ITaxItemManager> manager = ManagerOrReport(s, args->category);
    if (!manager) return 1;
    std::string sdxm;
    manager->GetSDXMText(sdxm);
    sdxm = sdxm.substr(0, sdxm.find(','));  // a manager of several items: its first
    // SDXM=code names the income item of the record; only a code the
    // manager holds, since a record of another item would not load again.
    if (const std::string given = AssignedSDXM(args->assignments); !given.empty()) {
      if (!manager->HasSDXM(given)) {
        s.err << "taxhost: 不支持的所得项目类型[" << given << "]！\n";
        return 1;
      }
      sdxm = given;
    }
    IPtr<tax::ITaxItem> item;
    if (manager->NewTaxItem(item, sdxm) != 0 || !item) {
      s.err << "taxhost: " << ErrorOf(manager.Get()) << "\n";
      return 1;
    }
    std::string error;
    if (!SetProperties(item.Get(), args->assignments, error)) {
      s.err << "taxhost: " << error << "\n";
      return 1;
    }
    // A record of a named taxpayer takes what the category fills from the
    // taxpayer's stored records (a special-industry row its year's wages)
    // before its tax is computed.
    if (!item->GetNSRID().empty() &&
        manager->UpdateTaxItemBasicData(item.Get(), nullptr, false) != 0) {
      s.err << "taxhost: " << ErrorOf(manager.Get()) << "\n";
      return 1;
    }
    if (item->CalcTax("") != 0) {
      std::string why = ErrorOf(item.Get());
      if (why.empty())
        why = "the tax could not be computed: SKFDFS " + std::to_string(item->GetSKFDFS()) +
              " names no computation of the record";
      s.err << "taxhost: " << why << "\n";
      return 1;
    }
    std::string field;
    const int32_t check = item->Verify(field, "");
    const std::string message = check == 0 ? std::string() : ErrorOf(item.Get());

    const int32_t count = item->GetPropCount();
    if (args->json) {
      nlohmann::ordered_json properties = nlohmann::ordered_json::object();
      for (int32_t i = 0; i < count; ++i) {
        std::string name, text;
        item->GetPropName(i, name);
        item->GetPropText(i, text);
        properties[name] = text;
      }
      nlohmann::ordered_json out;
      out["properties"] = properties;
      out["check"] = {{"result", check}, {"field", field}, {"message", message}};
      s.out << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    } else {
      for (int32_t i = 0; i < count; ++i) {
        std::string name, text;
        item->GetPropName(i, name);
        item->GetPropText(i, text);
        s.out << name << "=" << text << "\n";
      }
      s.out << "check=" << check << "\nfield=" << field << "\nmessage=" << message << "\n";
    }
    return 0;
  };
}

}  // namespace app
