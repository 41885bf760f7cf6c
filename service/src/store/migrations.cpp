#include "store/migrations.hpp"

#include "store/dialect.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::store {

namespace {

// Every account-owned table carries account_id with ON DELETE CASCADE, so deleting an
// account removes everything it owns.
struct Step {
  const char* sql;
  // A rebuild only SQLite needs: what it gives, PostgreSQL has from the first step.
  bool sqliteOnly = false;
};

const std::vector<Step> kMigrations = {
    // 1: accounts, sessions and the planning core.
    {R"SQL(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL,
  password_hash TEXT,
  email_verified INTEGER NOT NULL DEFAULT 0,
  image TEXT,
  role TEXT NOT NULL DEFAULT 'user',
  is_local INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  user_agent TEXT,
  ip_address TEXT
);
CREATE INDEX sessions_account ON sessions(account_id);
CREATE TABLE auth_tokens (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
CREATE INDEX auth_tokens_account ON auth_tokens(account_id, purpose);
CREATE TABLE project_settings (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  project_name TEXT NOT NULL,
  candidate_name TEXT NOT NULL,
  company_name TEXT NOT NULL,
  expert_name TEXT,
  expert2_name TEXT,
  trainer_name TEXT,
  cexp_name TEXT,
  orientation TEXT,
  workplace TEXT,
  schedule TEXT,
  total_hours REAL,
  equipment TEXT,
  prerequisites TEXT,
  project_description TEXT,
  technical_points TEXT,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  working_hours TEXT,
  excluded_days TEXT NOT NULL DEFAULT '[0,6]',
  methodology TEXT NOT NULL DEFAULT 'hermes',
  journal_start_time_prefill TEXT NOT NULL DEFAULT 'auto',
  send_weekly_digest INTEGER NOT NULL DEFAULT 1,
  updated_at TEXT NOT NULL
);
CREATE TABLE sections (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phase TEXT NOT NULL,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX sections_account ON sections(account_id, "order");
CREATE TABLE milestones (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  date TEXT NOT NULL,
  description TEXT,
  color TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX milestones_account ON milestones(account_id, date);
CREATE TABLE tasks (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  section_id INTEGER REFERENCES sections(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL DEFAULT 'todo',
  priority TEXT NOT NULL DEFAULT 'medium',
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  start_time TEXT,
  estimated_minutes INTEGER NOT NULL DEFAULT 0,
  progress INTEGER NOT NULL DEFAULT 0,
  assignee TEXT,
  is_milestone INTEGER NOT NULL DEFAULT 0,
  is_recurring INTEGER NOT NULL DEFAULT 0,
  recurrence_rule TEXT,
  "order" INTEGER NOT NULL DEFAULT 0,
  milestone_id INTEGER REFERENCES milestones(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX tasks_account ON tasks(account_id);
CREATE INDEX tasks_section ON tasks(section_id);
CREATE TABLE task_dependencies (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  depends_on_task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (task_id, depends_on_task_id)
);
CREATE INDEX task_dependencies_account ON task_dependencies(account_id);
CREATE TABLE task_recurrence_exceptions (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  type TEXT NOT NULL,
  title TEXT,
  start_time TEXT,
  estimated_minutes INTEGER,
  status TEXT,
  progress INTEGER,
  created_at TEXT NOT NULL,
  UNIQUE (task_id, date)
);
CREATE INDEX task_recurrence_exceptions_account ON task_recurrence_exceptions(account_id);
CREATE TABLE sick_days (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (account_id, date)
);
CREATE TABLE baselines (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX baselines_account ON baselines(account_id);
CREATE TABLE baseline_tasks (
  id INTEGER PRIMARY KEY,
  baseline_id INTEGER NOT NULL REFERENCES baselines(id) ON DELETE CASCADE,
  task_id INTEGER REFERENCES tasks(id) ON DELETE SET NULL,
  task_title TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  start_time TEXT,
  estimated_minutes INTEGER NOT NULL DEFAULT 0,
  progress INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX baseline_tasks_baseline ON baseline_tasks(baseline_id);
)SQL"},
    // 2: ids of the planning records are never handed out again once deleted (AUTOINCREMENT):
    // an import that replaces the planning, or a deleted last task, must not let a new record
    // take an old id that a link elsewhere may still name. SQLite cannot add AUTOINCREMENT to a
    // table, so each one is rebuilt with its rows, its ids and its indexes. PostgreSQL's identity
    // columns never hand an id out twice already.
    {R"SQL(
CREATE TABLE sections_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phase TEXT NOT NULL,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
INSERT INTO sections_new (id, account_id, name, phase, "order", created_at)
  SELECT id, account_id, name, phase, "order", created_at FROM sections;
DROP TABLE sections;
ALTER TABLE sections_new RENAME TO sections;
CREATE INDEX sections_account ON sections(account_id, "order");

CREATE TABLE milestones_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  date TEXT NOT NULL,
  description TEXT,
  color TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
INSERT INTO milestones_new (id, account_id, name, date, description, color, created_at, updated_at)
  SELECT id, account_id, name, date, description, color, created_at, updated_at FROM milestones;
DROP TABLE milestones;
ALTER TABLE milestones_new RENAME TO milestones;
CREATE INDEX milestones_account ON milestones(account_id, date);

CREATE TABLE tasks_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  section_id INTEGER REFERENCES sections(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL DEFAULT 'todo',
  priority TEXT NOT NULL DEFAULT 'medium',
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  start_time TEXT,
  estimated_minutes INTEGER NOT NULL DEFAULT 0,
  progress INTEGER NOT NULL DEFAULT 0,
  assignee TEXT,
  is_milestone INTEGER NOT NULL DEFAULT 0,
  is_recurring INTEGER NOT NULL DEFAULT 0,
  recurrence_rule TEXT,
  "order" INTEGER NOT NULL DEFAULT 0,
  milestone_id INTEGER REFERENCES milestones(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
INSERT INTO tasks_new (id, account_id, section_id, title, description, status, priority, start_date, end_date,
    start_time, estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, "order",
    milestone_id, created_at, updated_at)
  SELECT id, account_id, section_id, title, description, status, priority, start_date, end_date,
    start_time, estimated_minutes, progress, assignee, is_milestone, is_recurring, recurrence_rule, "order",
    milestone_id, created_at, updated_at FROM tasks;
DROP TABLE tasks;
ALTER TABLE tasks_new RENAME TO tasks;
CREATE INDEX tasks_account ON tasks(account_id);
CREATE INDEX tasks_section ON tasks(section_id);

CREATE TABLE task_dependencies_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  depends_on_task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (task_id, depends_on_task_id)
);
INSERT INTO task_dependencies_new (id, account_id, task_id, depends_on_task_id, created_at)
  SELECT id, account_id, task_id, depends_on_task_id, created_at FROM task_dependencies;
DROP TABLE task_dependencies;
ALTER TABLE task_dependencies_new RENAME TO task_dependencies;
CREATE INDEX task_dependencies_account ON task_dependencies(account_id);

CREATE TABLE task_recurrence_exceptions_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  type TEXT NOT NULL,
  title TEXT,
  start_time TEXT,
  estimated_minutes INTEGER,
  status TEXT,
  progress INTEGER,
  created_at TEXT NOT NULL,
  UNIQUE (task_id, date)
);
INSERT INTO task_recurrence_exceptions_new (id, account_id, task_id, date, type, title, start_time,
    estimated_minutes, status, progress, created_at)
  SELECT id, account_id, task_id, date, type, title, start_time, estimated_minutes, status, progress, created_at
  FROM task_recurrence_exceptions;
DROP TABLE task_recurrence_exceptions;
ALTER TABLE task_recurrence_exceptions_new RENAME TO task_recurrence_exceptions;
CREATE INDEX task_recurrence_exceptions_account ON task_recurrence_exceptions(account_id);
)SQL", true},
    // 3: the project documentation records: journal, risks and their categories, evaluation
    // criteria, the deliverables checklist, and documents with their sections and versions.
    {R"SQL(
CREATE TABLE journal_entries (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  content TEXT NOT NULL,
  duration_minutes INTEGER NOT NULL DEFAULT 0,
  start_time TEXT,
  phase TEXT,
  difficulties TEXT,
  problems TEXT,
  solutions TEXT,
  next_steps TEXT,
  help_received TEXT,
  visa_checked INTEGER NOT NULL DEFAULT 0,
  visa_date TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX journal_entries_account ON journal_entries(account_id, date);
CREATE TABLE risk_categories (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (account_id, name)
);
CREATE TABLE risks (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  risk_number INTEGER,
  title TEXT NOT NULL,
  category TEXT NOT NULL,
  description TEXT,
  before_severity TEXT NOT NULL,
  before_likelihood TEXT NOT NULL,
  mitigation_strategy TEXT,
  after_severity TEXT NOT NULL,
  after_likelihood TEXT NOT NULL,
  can_continue TEXT NOT NULL,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX risks_account ON risks(account_id, "order");
CREATE TABLE evaluation_criteria (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  code TEXT,
  category TEXT,
  title TEXT NOT NULL,
  description TEXT,
  indicator TEXT,
  max_points INTEGER NOT NULL DEFAULT 3,
  linked_task_ids TEXT,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX evaluation_criteria_account ON evaluation_criteria(account_id, "order");
-- An official code names one criterion of the grid; criteria without a code are free.
CREATE UNIQUE INDEX evaluation_criteria_code ON evaluation_criteria(account_id, code) WHERE code IS NOT NULL;
CREATE TABLE checklist_items (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL DEFAULT 'todo',
  is_done INTEGER NOT NULL DEFAULT 0,
  planned_date TEXT,
  actual_date TEXT,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX checklist_items_account ON checklist_items(account_id, "order");
CREATE TABLE documents (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  type TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'draft',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX documents_account ON documents(account_id);
CREATE TABLE document_sections (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  min_chars INTEGER,
  max_chars INTEGER,
  "order" INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX document_sections_document ON document_sections(document_id, "order");
CREATE TABLE document_versions (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  version_number INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (document_id, version_number)
);
-- What each section held when the version was taken; the section itself may go later.
CREATE TABLE document_version_sections (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  version_id INTEGER NOT NULL REFERENCES document_versions(id) ON DELETE CASCADE,
  section_id INTEGER REFERENCES document_sections(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL DEFAULT '',
  "order" INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX document_version_sections_version ON document_version_sections(version_id);
)SQL"},
    // 4: sign-in failures and e-mail cooldowns, where every instance of a hosted service sees
    // them. Not account data: the subject is an address or a client, whether or not an account
    // has it.
    {R"SQL(
CREATE TABLE rate_limit_events (
  id INTEGER PRIMARY KEY,
  bucket TEXT NOT NULL,
  subject TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE INDEX rate_limit_events_subject ON rate_limit_events(bucket, subject, at_ms);
CREATE INDEX rate_limit_events_age ON rate_limit_events(bucket, at_ms);
)SQL"},
    // 5: deleting a task releases its baseline copies and the links waiting on it: without these
    // indexes each deletion reads both tables whole.
    {R"SQL(
CREATE INDEX baseline_tasks_task ON baseline_tasks(task_id);
CREATE INDEX task_dependencies_depends_on ON task_dependencies(depends_on_task_id);
)SQL"},
    // 6: each deliverable of the official checklist carries a key of its own, so that the list is
    // never created twice for an account. Items without a key (brought by an older project
    // file) are free: unique indexes let NULLs repeat in both engines.
    {R"SQL(
ALTER TABLE checklist_items ADD COLUMN item_key TEXT;
CREATE UNIQUE INDEX checklist_items_key ON checklist_items(account_id, item_key);
)SQL"},
    // 7: a version keeps each section's length guides with its text.
    {R"SQL(
ALTER TABLE document_version_sections ADD COLUMN min_chars INTEGER;
ALTER TABLE document_version_sections ADD COLUMN max_chars INTEGER;
)SQL"},
    // 8: risk numbers come from a counter per account, so that a deleted risk's number is never
    // given again; it starts after the highest number already stored. Projects made before
    // the register had default categories get them, in their display order.
    {R"SQL(
CREATE TABLE risk_number_counters (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  last_number INTEGER NOT NULL
);
INSERT INTO risk_number_counters (account_id, last_number)
  SELECT account_id, MAX(risk_number) FROM risks WHERE risk_number IS NOT NULL GROUP BY account_id;
INSERT INTO risk_categories (account_id, name, created_at)
  SELECT p.account_id, d.name, p.updated_at
  FROM project_settings p
  CROSS JOIN (SELECT 1 AS k, 'Fonctionnel' AS name UNION ALL SELECT 2, 'Technique' UNION ALL SELECT 3, 'Sécurité'
              UNION ALL SELECT 4, 'Organisationnel' UNION ALL SELECT 5, 'Qualité' UNION ALL SELECT 6, 'Conformité/LPD'
              UNION ALL SELECT 7, 'Projet') d
  WHERE NOT EXISTS (SELECT 1 FROM risk_categories c WHERE c.account_id = p.account_id)
  ORDER BY p.account_id, d.k;
)SQL"},
    // 9: the running work timer, kept by the service so that every window of the account sees
    // the same one and only one of them can stop it. One row per account.
    {R"SQL(
CREATE TABLE work_timers (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  started_at INTEGER NOT NULL,
  phase TEXT NOT NULL,
  created_at TEXT NOT NULL
);
)SQL"},
    // 10: bug reports and ideas sent from the feedback page. Not project data: a report stays
    // when its author's account is deleted, with the author cleared. Ids are never reused, so
    // that an id quoted in a reply always names the same report.
    {R"SQL(
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  page_url TEXT,
  user_agent TEXT,
  status TEXT NOT NULL DEFAULT 'new',
  created_at TEXT NOT NULL
);
CREATE INDEX feedback_account ON feedback(account_id, created_at);
)SQL"},
};

// PostgreSQL keeps the version in a table (it has no user_version) and serializes the
// instances that start together with an advisory lock, held for the whole upgrade.
constexpr const char* kPgVersionTable = "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
constexpr int64_t kMigrationLock = 0x4f7276616e65;  // any constant shared by every instance

int pgSchemaVersion(Database& db) {
  auto exists = db.query("SELECT to_regclass('schema_version') IS NOT NULL");
  if (!exists.step() || exists.getInt(0) == 0) return 0;
  auto c = db.query("SELECT version FROM schema_version");
  return c.step() ? static_cast<int>(c.getInt(0)) : 0;
}

void migratePostgres(Database& db, int target) {
  db.exec("SELECT pg_advisory_lock(" + std::to_string(kMigrationLock) + ")");
  struct Unlock {
    Database& db;
    ~Unlock() {
      try {
        db.exec("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")");
      } catch (...) {
      }
    }
  } unlock{db};
  int current = pgSchemaVersion(db);
  if (current > static_cast<int>(kMigrations.size()))
    throw DbError(0, "la base de données vient d'une version plus récente d'Orvane");
  if (current >= target) return;
  db.exec(dialect::kPostgresPrelude);
  for (int v = current; v < target; ++v) {
    // Plain BEGIN: the lock already keeps other instances out, and schema changes need no
    // serializable snapshot.
    db.exec("BEGIN");
    try {
      const Step& step = kMigrations[static_cast<size_t>(v)];
      if (!step.sqliteOnly) db.exec(dialect::postgresSchema(step.sql));
      db.exec(kPgVersionTable);
      db.exec("DELETE FROM schema_version");
      db.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(v + 1) + ")");
      db.exec("COMMIT");
    } catch (...) {
      try {
        db.exec("ROLLBACK");
      } catch (...) {
      }
      throw;
    }
  }
}

}  // namespace

int schemaVersion(Database& db) {
  if (db.engine() == Engine::Postgres) return pgSchemaVersion(db);
  auto c = db.query("PRAGMA user_version");
  c.step();
  return static_cast<int>(c.getInt(0));
}

void migrate(Database& db) { migrateTo(db, static_cast<int>(kMigrations.size())); }

void migrateTo(Database& db, int target) {
  target = std::min(target, static_cast<int>(kMigrations.size()));
  if (db.engine() == Engine::Postgres) return migratePostgres(db, target);
  int current = schemaVersion(db);
  if (current > static_cast<int>(kMigrations.size()))
    throw DbError(0, "la base de données vient d'une version plus récente d'Orvane");
  if (current >= target) return;
  // A step that rebuilds a table drops the old one: with foreign keys enforced, that drop would
  // cascade into every table pointing at it. They are switched off for the steps (the pragma
  // only takes effect outside a transaction) and each step proves the links still hold before
  // it commits.
  db.exec("PRAGMA foreign_keys=OFF");
  try {
    for (int v = current; v < target; ++v) {
      db.transaction([&] {
        db.exec(kMigrations[static_cast<size_t>(v)].sql);
        auto broken = db.query("PRAGMA foreign_key_check");
        if (broken.step())
          throw DbError(0, "la migration " + std::to_string(v + 1) + " laisse des liens rompus");
        db.exec("PRAGMA user_version = " + std::to_string(v + 1));
      });
    }
  } catch (...) {
    db.exec("PRAGMA foreign_keys=ON");
    throw;
  }
  db.exec("PRAGMA foreign_keys=ON");
}

}  // namespace orvane::store
