#pragma once
// A connection string of "Name=Value;" pairs. Names are matched without
// regard to case and keep the spelling they were first given; the text is
// rebuilt from the pairs in their order.
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

namespace ncc {

class CadenaConexion {
public:
    CadenaConexion() = default;
    explicit CadenaConexion(const QString& texto);

    QString valor(const QString& nombre) const;  // empty when absent
    bool contiene(const QString& nombre) const;
    void fijar(const QString& nombre, const QString& valor);
    void quitar(const QString& nombre);
    QStringList nombres() const;
    QString texto() const;
    // Whether it names a PostgreSQL server (Provider=PostgreSQL).
    bool esServidor() const;

    // A PostgreSQL server written as its users write it: a connection string
    // of ours ("Data Source=host:port;User ID=..."), a URI
    // ("postgresql://usuario:clave@equipo:5432/base") or libpq's key=value
    // pairs ("host=equipo port=5432 user=usuario"). What is not given comes
    // from PGHOST, PGPORT, PGUSER and PGPASSWORD, as for psql. Throws
    // ncc::Error on a text that is none of those.
    static CadenaConexion deServidor(const QString& texto);

private:
    int indice(const QString& nombre) const;
    QList<QPair<QString, QString>> pares_;
};

}  // namespace ncc
