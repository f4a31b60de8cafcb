// Result codes of the operations and the codes their error objects carry.
// The texts in the comments are the messages that go with each code.
#pragma once

#include <cstdint>

namespace tax {

// ---------------------------------------------------------------- results
inline constexpr int32_t kResultOK = 0;
inline constexpr int32_t kResultFailed = -1;
// A check that lets the record be saved but has something to tell the user.
inline constexpr int32_t kResultHint = 1;
// A save, generation, carry-over or whole-column edit without rows; callers
// that run several managers pass over it.
inline constexpr int32_t kResultNothingToDo = 6;

// ---------------------------------------------------------------- general error codes
// A plain check message; the text is the message itself.
inline constexpr int32_t kErrMessage = 1;
// The text is the full path of a ".~tmp" log file.
inline constexpr int32_t kErrLogFile = 2;
// A caught exception: "[Class.Operation]" followed by its message. The same
// value as the operation guard's kErrCaughtException (frame/f_DebugImpl.h).
inline constexpr int32_t kErrException = 1000001;
// The text of a failed month-total query.
inline constexpr int32_t kErrTotalQuery = 1000002;
// "[%s]的列信息配置不存在，请检查系统环境是否完整。" (the category's caption)
inline constexpr int32_t kErrNoColumnConfig = 1000003;

// ---------------------------------------------------------------- detected failures
// "不支持的所得项目类型[%s]！" (SDXM)
inline constexpr int32_t kErrUnsupportedSDXM = 2002002;
// "发放月份[%s]的数据已经正常申报，不能再重新生成数据！" (import of a declared month)
inline constexpr int32_t kErrImportDeclaredMonth = 2002003;
// "发放月份[%s]的数据已经正常申报，不能再重新生成数据！" (generation, carry-over,
// whole-column edit of a declared month)
inline constexpr int32_t kErrGenerateDeclaredMonth = 2002004;
// "组织更新数据的SQL出错：没有更新字段！"
inline constexpr int32_t kErrNoUpdateFields = 2002005;
// "设置数据集参数时出错：数据集未创建！"
inline constexpr int32_t kErrDataSetNotCreated = 2002006;
// "查询数据库信息失败！"
inline constexpr int32_t kErrQueryFailed = 2002007;
// "未成功创建数据对象！"
inline constexpr int32_t kErrNoItemCreated = 2002008;
// "设置保存数据集出错，不支持的保存类型参数[%s]！" (the save type)
inline constexpr int32_t kErrUnsupportedSaveType = 2002009;
// "保存数据出错，未设置保存类型[SAVETYPE]参数！"
inline constexpr int32_t kErrNoSaveType = 2002010;
// "没有可处理的数据！"
inline constexpr int32_t kErrNothingToProcess = 2002011;
// The text service's reason, else "读取文件出错。"
inline constexpr int32_t kErrReadFile = 2002018;
// "创建打印数据集失败！"
inline constexpr int32_t kErrPrintDataSet = 2002020;
// "[%s]为必导入列，请重新选择。" (the column's caption)
inline constexpr int32_t kErrRequiredImportColumn = 2002021;
// "当前企业没有证照号码为[%s]的人员信息，请检查。" (the document number)
inline constexpr int32_t kErrNoTaxpayerOfZZHM = 2002022;
// "纳税人[%s]证照号码[%s]状态不能为[非正常]。" (XM, ZZHM)
inline constexpr int32_t kErrTaxpayerAbnormal = 2002023;
// The host's error text.
inline constexpr int32_t kErrHostError = 2002024;
// "查询[%s]表[%s]所得月份的明细数据出错。" (table name, income month)
inline constexpr int32_t kErrQueryMonthRows = 2002025;
// "不支持从[%s]所得月份数据生成[%s]所得月份明细数据。" (source month, current month)
inline constexpr int32_t kErrUnsupportedSourceMonth = 2002026;
// "纳税人需为[雇员]。"
inline constexpr int32_t kErrMustBeEmployee = 2002027;
// "系统在检查[%s]相关的[%s]明细数据时出错！"
inline constexpr int32_t kErrCheckRelatedRows = 2002029;
// "系统存在与[%s]工资薪金相关的[%s]明细数据，不能删除。\r\n可能还存在其它相关数据，请检查！"
inline constexpr int32_t kErrRelatedRowsExist = 2002030;
// "获取正常薪金相关的[%s]明细数据时出错！"
inline constexpr int32_t kErrReadRelatedWageRows = 2002032;
// "纳税人需为[非中国籍]。"
inline constexpr int32_t kErrMustBeNonChinese = 2002033;
// "纳税人需为[中国籍]。"
inline constexpr int32_t kErrMustBeChinese = 2002034;
// "查询纳税人[%s]证照号码[%s]的[%s]相关信息出错。" (XM, ZZHM, caption)
inline constexpr int32_t kErrQueryTaxpayerData = 2002035;
// "纳税人[%s]证照号码[%s]的[%s]相关信息不存在。" (XM, ZZHM, caption)
inline constexpr int32_t kErrTaxpayerDataMissing = 2002036;
// "不支持的操作[%s]。" (the operator of a whole-column edit)
inline constexpr int32_t kErrUnsupportedOperator = 2002040;
// "列[%s]不存在，请检查。" (the caption given)
inline constexpr int32_t kErrColumnMissing = 2002041;
// "证照类型[或证照号码]不符合校验规则，请检查。"
inline constexpr int32_t kErrDocumentCheck = 2002046;
// "项目[探亲费]按规定本年度不能减免超过两次，\r\n您已经在[%s]月份使用过，请检查！ "
inline constexpr int32_t kErrFamilyVisitTwice = 2002047;
// "项目[%s]不能小于零！" (the item's caption)
inline constexpr int32_t kErrNegative = 2002048;
// "项目[%s]数据超过了最大范围，请检查！" (the item's caption)
inline constexpr int32_t kErrOutOfRange = 2002049;
// "未找到纳税人[%s]的[%s]月份的变动信息。" (NSRID, month)
inline constexpr int32_t kErrNoChangeRecord = 2002050;
// "设置保存参数出错：不支持的操作类型[%s]！" (the item's save type)
inline constexpr int32_t kErrUnsupportedSaveOp = 2002051;
// "项目[%s]不能等于零！" (the item's caption)
inline constexpr int32_t kErrZero = 2002052;
// "导入规则键名为空！"
inline constexpr int32_t kErrEmptyImportRuleKey = 2002053;
// "纳税人[%s]证照号码[%s]在[%s]年[%s]月已填写[%s]信息。"
inline constexpr int32_t kErrAlreadyFilled = 2002058;

// ---------------------------------------------------------------- bounds of checked amounts
// The largest amount a check lets pass (999999999.99), as money's scaled integer.
inline constexpr int64_t kMaxCheckedAmountRaw = 9999999999900;
// Amounts whose magnitude is at most 0.001 count as zero in the checks.
inline constexpr int64_t kZeroAmountRaw = 10;

}  // namespace tax
