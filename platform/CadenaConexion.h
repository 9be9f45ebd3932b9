#pragma once
// A connection string of "Name=Value;" pairs. Names are matched without
// regard to case and keep the spelling they were first given; the text is
// rebuilt from the pairs in their order. A value that holds a ";", a quote
// at its start or spaces at its ends is written between double quotes (a
// double quote inside doubled), as OLE DB writes it, and read back as it
// was: a password is never taken for more pairs.
#include "platform/Dialecto.h"
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

namespace ncc {

// What a connection reaches, read once from the text it came in and passed
// around as a value: the back end, the SQLite file or the server's host,
// port, user, password and database. It becomes text again only where the
// suite keeps connection strings (cadena()).
struct DatosConexion {
    Proveedor proveedor = Proveedor::SQLite;
    QString archivo;  // SQLite
    QString host;     // PostgreSQL: a name, an address or a socket folder
    int puerto = 5432;
    QString usuario, clave, base;

    bool esServidor() const { return proveedor == Proveedor::PostgreSQL; }
    // The Data Source: the file, or "equipo:5432", "[::1]:5432".
    QString origen() const;
    // The suite's connection string, each value quoted where it must be.
    QString cadena() const;
    bool operator==(const DatosConexion&) const = default;
    DatosConexion conBase(const QString& otra) const {
        DatosConexion d = *this;
        d.base = otra;
        return d;
    }

    // A PostgreSQL server written as its users write it: a connection string
    // of ours ("Data Source=host:port;User ID=..."), a URI
    // ("postgresql://usuario:clave@equipo:5432/base") or libpq's key=value
    // pairs ("host=equipo port=5432 user=usuario"). What is not given comes
    // from PGHOST, PGPORT, PGUSER and PGPASSWORD, as for psql. Throws
    // ncc::Error, in one Spanish sentence, on a text that is none of those
    // and on what one connection of ours cannot hold (several hosts, options
    // such as sslmode that would be lost, a NUL character).
    static DatosConexion deServidor(const QString& texto);
};

class CadenaConexion {
public:
    CadenaConexion() = default;
    // Throws ncc::Error on a quoted value left open.
    explicit CadenaConexion(const QString& texto);
    explicit CadenaConexion(const DatosConexion& datos);

    QString valor(const QString& nombre) const;  // empty when absent
    bool contiene(const QString& nombre) const;
    void fijar(const QString& nombre, const QString& valor);
    void quitar(const QString& nombre);
    QStringList nombres() const;
    QString texto() const;
    // Whether it names a PostgreSQL server (Provider=PostgreSQL).
    bool esServidor() const;

    // What the connection reaches: the one place a Data Source is split
    // into host and port ("equipo:5432", "/run/postgresql:5432", "[::1]:5432").
    DatosConexion datos() const;

private:
    int indice(const QString& nombre) const;
    QList<QPair<QString, QString>> pares_;
};

}  // namespace ncc
