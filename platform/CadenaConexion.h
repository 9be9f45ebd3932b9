#pragma once
// A connection string of "Name=Value;" pairs. Names are matched without
// regard to case and keep the spelling they were first given; the text is
// rebuilt from the pairs in their order. A value that holds a ";", a quote
// at its start or spaces at its ends is written between double quotes (a
// double quote inside doubled), as OLE DB writes it, and read back as it
// was: a password is never taken for more pairs.
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

namespace ncc {

class CadenaConexion {
public:
    CadenaConexion() = default;
    // Throws ncc::Error on a quoted value left open.
    explicit CadenaConexion(const QString& texto);

    QString valor(const QString& nombre) const;  // empty when absent
    bool contiene(const QString& nombre) const;
    void fijar(const QString& nombre, const QString& valor);
    void quitar(const QString& nombre);
    QStringList nombres() const;
    QString texto() const;
    // Whether it names a PostgreSQL server (Provider=PostgreSQL).
    bool esServidor() const;

    // The host and port of a server's Data Source: "equipo:5432",
    // "/run/postgresql:5432" (a socket folder) or "[::1]:5432".
    struct Equipo {
        QString host;
        int puerto = 5432;
    };
    Equipo equipo() const;
    // The Data Source text of a host and port, brackets round a host with ":".
    static QString origenDeEquipo(const QString& host, int puerto);

    // A PostgreSQL server written as its users write it: a connection string
    // of ours ("Data Source=host:port;User ID=..."), a URI
    // ("postgresql://usuario:clave@equipo:5432/base") or libpq's key=value
    // pairs ("host=equipo port=5432 user=usuario"). What is not given comes
    // from PGHOST, PGPORT, PGUSER and PGPASSWORD, as for psql. Throws
    // ncc::Error on a text that is none of those, and on what one
    // connection of ours cannot hold (several hosts, options such as
    // sslmode that would be lost, a NUL character).
    static CadenaConexion deServidor(const QString& texto);

private:
    int indice(const QString& nombre) const;
    QList<QPair<QString, QString>> pares_;
};

}  // namespace ncc
