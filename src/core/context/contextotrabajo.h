#pragma once

// The working context (company, location, invoicing parameters) is read at log-in and kept in
// the globals. A workstation that saves one of these settings reads them again at once, so no
// document it starts afterwards is computed with the values they had before; other
// workstations take them when they next read them.

namespace db {
class Connection;
class TableDataset;
}  // namespace db

// Reads again the working company, the working location and the invoicing parameters. The
// company and location in use stay the same.
void RefrescarContextoTrabajo(db::Connection& c);

// After each save of the table that commits, the working context is read again.
void RefrescarContextoAlGrabar(db::TableDataset& t);
