// Spanish order of names, and the ways PostgreSQL users write a server.
#include "Lectura.h"
#include "platform/CadenaConexion.h"
#include "platform/Error.h"
#include "platform/OrdenEspanol.h"
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ncc;

namespace {

QStringList ordenados(QStringList l) {
    std::sort(l.begin(), l.end(), orden::antesEnEspanol);
    return l;
}

TEST(OrdenEspanol, MayusculasYAcentosNoCuentanLaEnieVaTrasLaEneYLasPersonasPorApellidos) {
    EXPECT_EQ(ordenados({"Blanco", "Álvarez", "Soto", "sánchez", "ÑAÑEZ", "Nuñez", "Oliva", "núñez", "Nz", "ávila"}),
              QStringList({"Álvarez", "ávila", "Blanco", "Nuñez", "núñez", "Nz", "ÑAÑEZ", "Oliva", "sánchez", "Soto"}));
    // Equal once folded: still a total order, the same every time.
    EXPECT_LT(orden::compararEspanol(QStringLiteral("PEREZ"), QStringLiteral("Pérez")) *
                  orden::compararEspanol(QStringLiteral("Pérez"), QStringLiteral("PEREZ")), 0);
    EXPECT_EQ(orden::compararEspanol(QStringLiteral("Güell"), QStringLiteral("Güell")), 0);
    EXPECT_LT(orden::compararEspanol(QStringLiteral("Guell"), QStringLiteral("Güemes")), 0);

    // People by surnames and name, Null as an empty text.
    const QVariant nulo;
    EXPECT_EQ(orden::nombreParaOrden(QStringLiteral("Pérez"), nulo, QStringLiteral("Ana")), QStringLiteral("PérezAna"));
    struct P {
        QString ap1, ap2, nombre;
        qint64 id;
    };
    QVector<P> v{{"Soto", "", "Ana", 1}, {"", "", "Zoe", 2}, {"álvarez", "Ruiz", "Luis", 3},
                 {"Álvarez", "Ruiz", "Luis", 4}, {"Sánchez", "", "Eva", 5}, {"alvarez", "ruiz", "luis", 6}};
    orden::ordenarPersonas(v.begin(), v.end(), [](const P& p) {
        return orden::ClavePersona{orden::nombreParaOrden(p.ap1, p.ap2, p.nombre), p.id};
    });
    QList<qint64> ids;
    for (const P& p : v) ids << p.id;
    // A student without surnames sorts by his name alone, as an empty text.
    EXPECT_EQ(ids, QList<qint64>({6, 4, 3, 5, 1, 2}));
    EXPECT_LT(orden::compararNulosPrimero(QVariant(), QVariant(0)), 0);
    EXPECT_GT(orden::compararNulosPrimero(QVariant(2), QVariant(1)), 0);
}

// Each form a PostgreSQL user writes (ours with its names in any case) gives
// the same fields, and they come back whole from the suite's text they are
// stored as: a value with ";" or quotes stays one value, never more pairs
// or another server.
TEST(ServidorEscrito, CadaFormaDaSusDatosYLosGuardaEnteros) {
    struct Caso {
        const char* texto;
        const char *host, *usuario, *clave, *base;
        int puerto;
    };
    // psql's variables, as this test sets them, and as they were afterwards.
    const QProcessEnvironment antes = QProcessEnvironment::systemEnvironment();
    const auto reponer = qScopeGuard([&] {
        for (const char* v : {"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD"})
            antes.contains(QLatin1String(v)) ? qputenv(v, antes.value(QLatin1String(v)).toLocal8Bit()) : qunsetenv(v);
    });
    qunsetenv("PGPASSWORD");
    qputenv("PGHOST", "servidor.colegio");
    qputenv("PGPORT", "5544");
    qputenv("PGUSER", "secretaria");
    for (const Caso& c : {
             Caso{"postgresql://ana:se%40creta@db.colegio:6543/", "db.colegio", "ana", "se@creta", "", 6543},
             Caso{"postgres://ana@%2Frun%2Fpostgresql:5433/escuela", "/run/postgresql", "ana", "", "escuela", 5433},
             Caso{"postgresql:///?host=/tmp/sock&port=7000&user=pepe", "/tmp/sock", "pepe", "", "", 7000},
             Caso{"postgresql://u@[::1]:5432/", "::1", "u", "", "", 5432},
             Caso{"postgresql://u:%3BData%20Source%3D%2Fnowhere%3A1@equipo:5433/", "equipo", "u", ";Data Source=/nowhere:1", "", 5433},
             Caso{"host=/tmp/sock port=7001 user=ana password='con espacio\\'s'", "/tmp/sock", "ana", "con espacio's", "", 7001},
             Caso{"host=equipo port=5433 user=u password='a;b'", "equipo", "u", "a;b", "", 5433},
             Caso{"Provider=PostgreSQL;Data Source=equipo:5433;User ID=\" u \";Password=\"x\"\"y;z\"", "equipo", " u ", "x\"y;z", "", 5433},
             Caso{" provider = postgresql ;DATA SOURCE=equipo:5433; user id = pepe ;initial catalog=A", "equipo", "pepe", "", "A", 5433},
             // PGHOST, PGPORT and PGUSER fill what the text leaves out.
             Caso{"port=6000", "servidor.colegio", "secretaria", "", "", 6000},
             Caso{"postgresql://", "servidor.colegio", "secretaria", "", "", 5544},
             Caso{"Provider=PostgreSQL;Data Source=otro;User ID=u", "otro", "u", "", "", 5544},
             Caso{"Provider=PostgreSQL;User ID=u", "servidor.colegio", "u", "", "", 5544}}) {
        const DatosConexion d = DatosConexion::deServidor(QString::fromUtf8(c.texto));
        EXPECT_EQ(pruebas::enFila({d.esServidor(), d.host, d.puerto, d.usuario, d.clave, d.base}),
                  pruebas::enFila({true, QString::fromUtf8(c.host), c.puerto, QString::fromUtf8(c.usuario), QString::fromUtf8(c.clave),
                                   QString::fromUtf8(c.base)}))
            << c.texto;
        EXPECT_EQ(CadenaConexion(d.cadena()).datos(), d) << d.cadena().toStdString();
    }
    // What one connection cannot hold is refused, not dropped.
    for (const char* texto : {"host=a,b port=5432", "host=equipo sslmode=require", "postgresql://h1:5432,h2:5433/",
                              "postgresql://equipo/?sslmode=require", "Data Source=equipo:5432;Trusted_Connection=yes",
                              "Data Source=equipo:5432;Password=\"abierta", "postgresql://u:%00@equipo/",
                              "postgresql://equipo:puerto/", "Provider=SQLite;Data Source=/tmp/a.db"})
        EXPECT_THROW(DatosConexion::deServidor(QString::fromUtf8(texto)), Error) << texto;
}

}  // namespace
