/*
 * Ties each command name a user can type to its help line and to the setup function that adds its
 * options and returns its body. The table holds function pointers only, so reading it runs no
 * setup; a setup function runs when a caller invokes the entry's pointer with a subcommand and the
 * global options.
 */
#include "app/Commands.h"

namespace app {

// The table is built on the first call and lives until the program ends, so references to it or to
// its entries stay valid. A new command needs its setup function declared in Commands.h and an
// entry here; its position decides where the help shows it. The fields are filled by position:
// name, help, setup.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"demo", "run the main job on the working folder", &SetupDemo},
      {"services", "list the module's service classes by their registry keys", &SetupServices},
      {"init", "create the database with the sample data and open a declaration month", &SetupInit},
      {"list", "list one category's records of a month, then the totals", &SetupList},
      {"delete-month", "delete one category's records of a whole month", &SetupDeleteMonth},
      {"totals", "one category's totals of a month: taxpayers, income, tax", &SetupTotals},
      {"generate-zero", "zero-income records for the taxpayers without records of the month",
       &SetupGenerateZero},
      {"carry-over", "carry one category's records of an earlier month into the open month",
       &SetupCarryOver},
      {"set-column", "set or change one column of the open month's records", &SetupSetColumn},
      {"print", "print one category's records of a month to a PDF file", &SetupPrint},
      {"reductions",
       "the reduction and treaty matters of a month: list, fill in, check and export them",
       &SetupReductions},
      {"insurance",
       "a month's commercial health insurance rows: list, import, export, print and check them",
       &SetupInsurance},
      {"calc", "compute one record of a category from property texts and check it", &SetupCalc},
      {"import", "import one category's records from a text file or spreadsheet", &SetupImport},
      {"export", "export one category's records of a month to a spreadsheet or text file",
       &SetupExport},
      {"report", "the month's withholding report of domestic or foreign personnel",
       &SetupReport},
      {"report-table", "the withholding report table's rows of a month, beside the earlier "
                       "declaration's for a corrected month",
       &SetupReportTable},
      {"unified-pay", "the fiscal unified-pay amount declared for a month: show or set it",
       &SetupUnifiedPay},
      {"companies", "the register of listed companies whose dividends the agent declares",
       &SetupCompanies},
      {"dividends", "the month's dividend rows of listed companies (report SB0639)",
       &SetupDividends},
  };
  return commands;
}

}  // namespace app
