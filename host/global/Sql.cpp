#include "host/global/Sql.h"

namespace host::sql {

bool Execute(tax::IDBMechanism& db, const std::string& sql, std::initializer_list<TParam> params,
             std::string& error, int32_t* rows) {
  tax::IPtr<tax::IDBCommand> cmd;
  if (db.NewCommand(false, cmd) != 0 || !cmd) {
    error = db.GetErrorText();
    return false;
  }
  cmd->SetSQL(sql);
  if (params.size() > 0) {
    tax::IPtr<tax::IDBParamList> list;
    if (cmd->GetParams(list) != 0) {
      error = cmd->GetErrorText();
      return false;
    }
    for (const TParam& p : params) {
      tax::IPtr<tax::IDBParam> param;
      if (!list->FindParam(p.name, param)) {
        error = std::string("the statement has no parameter :") + p.name + ": " + sql;
        return false;
      }
      param->SetValue(p.value);
    }
  }
  if (!cmd->Execute()) {
    error = cmd->GetErrorText();
    return false;
  }
  if (rows) *rows = cmd->RowsAffected();
  return true;
}

TRow::TRow(tax::IDBQuery& query) {
  query.GetFields(fields_);
}

tax::IPtr<tax::IDBField> TRow::Field(const char* column) const {
  tax::IPtr<tax::IDBField> f;
  if (fields_) fields_->FieldByName(column, f);
  return f;
}

std::string TRow::Text(const char* column) const {
  tax::IPtr<tax::IDBField> f = Field(column);
  return f ? f->AsString() : std::string();
}

int32_t TRow::Int(const char* column) const {
  tax::IPtr<tax::IDBField> f = Field(column);
  return f ? f->AsInteger() : 0;
}

int64_t TRow::Int64(const char* column) const {
  tax::IPtr<tax::IDBField> f = Field(column);
  return f ? f->AsInt64() : 0;
}

rtl::Currency TRow::Money(const char* column) const {
  tax::IPtr<tax::IDBField> f = Field(column);
  return f ? f->AsCurrency() : rtl::Currency();
}

bool TRow::IsNull(const char* column) const {
  tax::IPtr<tax::IDBField> f = Field(column);
  return !f || f->IsNull();
}

tax::IPtr<tax::IDBQuery> Open(tax::IDBMechanism& db, const std::string& sql, std::string& error) {
  tax::IPtr<tax::IDBQuery> q;
  if (db.NewQuery(false, q) != 0 || !q) {
    error = db.GetErrorText();
    return nullptr;
  }
  if (!q->OpenSQL(sql)) {
    error = q->GetErrorText();
    return nullptr;
  }
  return q;
}

TSavepoint::TSavepoint(tax::IDBMechanism& db, const char* name) : db_(db), name_(name) {
  open_ = db_.Savepoint(name_);
}

TSavepoint::~TSavepoint() {
  if (!open_) return;
  db_.RollbackToSavepoint(name_);
  db_.ReleaseSavepoint(name_);
}

bool TSavepoint::Ok(std::string& error) const {
  if (!open_) error = db_.GetErrorText();
  return open_;
}

bool TSavepoint::Release(std::string& error) {
  if (!open_) {
    error = "no savepoint " + name_ + " is open";
    return false;
  }
  if (!db_.ReleaseSavepoint(name_)) {
    error = db_.GetErrorText();
    return false;
  }
  open_ = false;
  return true;
}

}  // namespace host::sql
