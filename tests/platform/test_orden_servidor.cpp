// Spanish order of names, and the ways PostgreSQL users write a server.
#include "platform/CadenaConexion.h"
#include "platform/Error.h"
#include "platform/OrdenEspanol.h"
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ncc;

namespace {

QStringList ordenados(QStringList l) {
    std::sort(l.begin(), l.end(), orden::antesEnEspanol);
    return l;
}

TEST(OrdenEspanol, MayusculasYAcentosNoCuentanYLaEnieVaTrasLaEne) {
    EXPECT_EQ(ordenados({"Blanco", "Álvarez", "Soto", "sánchez", "ÑAÑEZ", "Nuñez", "Oliva", "núñez", "Nz", "ávila"}),
              QStringList({"Álvarez", "ávila", "Blanco", "Nuñez", "núñez", "Nz", "ÑAÑEZ", "Oliva", "sánchez", "Soto"}));
    // Equal once folded: still a total order, the same every time.
    EXPECT_LT(orden::compararEspanol(QStringLiteral("PEREZ"), QStringLiteral("Pérez")) *
                  orden::compararEspanol(QStringLiteral("Pérez"), QStringLiteral("PEREZ")),
              0);
    EXPECT_EQ(orden::compararEspanol(QStringLiteral("Güell"), QStringLiteral("Güell")), 0);
    EXPECT_LT(orden::compararEspanol(QStringLiteral("Guell"), QStringLiteral("Güemes")), 0);
}

TEST(OrdenEspanol, LasPersonasPorApellidosYNombreConNulosComoTextoVacio) {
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

class VariablesPg : public testing::Test {
protected:
    void SetUp() override {
        for (const char* v : nombres) {
            guardadas.append(qgetenv(v));
            estaban.append(qEnvironmentVariableIsSet(v));
            qunsetenv(v);
        }
    }
    void TearDown() override {
        for (int i = 0; i < nombres.size(); ++i)
            if (estaban.at(i)) qputenv(nombres.at(i), guardadas.at(i));
            else qunsetenv(nombres.at(i));
    }
    static QString valor(const QString& texto, const char* nombre) {
        return CadenaConexion::deServidor(texto).valor(QString::fromLatin1(nombre));
    }
    const QList<const char*> nombres{"PGHOST", "PGPORT", "PGUSER", "PGPASSWORD"};
    QList<QByteArray> guardadas;
    QList<bool> estaban;
};

TEST_F(VariablesPg, UnaUriDePostgreSQL) {
    const CadenaConexion c = CadenaConexion::deServidor(QStringLiteral("postgresql://ana:se%40creta@db.colegio:6543/"));
    EXPECT_EQ(c.valor(QStringLiteral("Provider")), QStringLiteral("PostgreSQL"));
    EXPECT_EQ(c.valor(QStringLiteral("Data Source")), QStringLiteral("db.colegio:6543"));
    EXPECT_EQ(c.valor(QStringLiteral("User ID")), QStringLiteral("ana"));
    EXPECT_EQ(c.valor(QStringLiteral("Password")), QStringLiteral("se@creta"));
    // A socket folder, written encoded or as the host parameter.
    EXPECT_EQ(valor(QStringLiteral("postgres://ana@%2Frun%2Fpostgresql:5433/escuela"), "Data Source"),
              QStringLiteral("/run/postgresql:5433"));
    EXPECT_EQ(valor(QStringLiteral("postgres://ana@%2Frun%2Fpostgresql:5433/escuela"), "Initial Catalog"),
              QStringLiteral("escuela"));
    EXPECT_EQ(valor(QStringLiteral("postgresql:///?host=/tmp/sock&port=7000&user=pepe"), "Data Source"),
              QStringLiteral("/tmp/sock:7000"));
    EXPECT_EQ(valor(QStringLiteral("postgresql:///?host=/tmp/sock&port=7000&user=pepe"), "User ID"), QStringLiteral("pepe"));
}

TEST_F(VariablesPg, ClavesDeLibpqYVariablesDeEntornoPorDefecto) {
    const CadenaConexion c =
        CadenaConexion::deServidor(QStringLiteral("host=/tmp/sock port=7001 user=ana password='con espacio\\'s'"));
    EXPECT_EQ(c.valor(QStringLiteral("Data Source")), QStringLiteral("/tmp/sock:7001"));
    EXPECT_EQ(c.valor(QStringLiteral("User ID")), QStringLiteral("ana"));
    EXPECT_EQ(c.valor(QStringLiteral("Password")), QStringLiteral("con espacio's"));

    qputenv("PGHOST", "servidor.colegio");
    qputenv("PGPORT", "5544");
    qputenv("PGUSER", "secretaria");
    EXPECT_EQ(valor(QStringLiteral("port=6000"), "Data Source"), QStringLiteral("servidor.colegio:6000"));
    EXPECT_EQ(valor(QStringLiteral("postgresql://"), "Data Source"), QStringLiteral("servidor.colegio:5544"));
    EXPECT_EQ(valor(QStringLiteral("postgresql://"), "User ID"), QStringLiteral("secretaria"));
    // Our own strings keep what they say and take the rest from there too.
    EXPECT_EQ(valor(QStringLiteral("Provider=PostgreSQL;Data Source=otro:1234;User ID=u"), "Data Source"),
              QStringLiteral("otro:1234"));
    EXPECT_EQ(valor(QStringLiteral("Provider=PostgreSQL;Data Source=otro;User ID=u"), "Data Source"),
              QStringLiteral("otro:5544"));
    EXPECT_EQ(valor(QStringLiteral("Provider=PostgreSQL;User ID=u"), "Data Source"), QStringLiteral("servidor.colegio:5544"));
    EXPECT_EQ(valor(QStringLiteral("Provider=PostgreSQL;User ID=u"), "User ID"), QStringLiteral("u"));

    EXPECT_THROW(CadenaConexion::deServidor(QStringLiteral("postgresql://equipo:puerto/")), Error);
}

// What a user writes reaches the connection as written: a value with ";" or
// quotes stays one value after the text is rebuilt and read again (as every
// layer between the command line and the engine does), and what one
// connection cannot hold is refused, not dropped.
TEST_F(VariablesPg, UnValorEsUnValorYLoQueNoCabeSeRechaza) {
    struct Caso {
        const char* texto;
        const char *origen, *usuario, *clave;
    };
    for (const Caso& c : {Caso{"host=equipo port=5433 user=u password='a;b'", "equipo:5433", "u", "a;b"},
                          Caso{"postgresql://u:%3BData%20Source%3D%2Fnowhere%3A1@equipo:5433/", "equipo:5433", "u",
                               ";Data Source=/nowhere:1"},
                          Caso{"postgresql://u@[::1]:5432/", "[::1]:5432", "u", ""},
                          Caso{"Provider=PostgreSQL;Data Source=equipo:5433;User ID=\" u \";Password=\"x\"\"y;z\"",
                               "equipo:5433", " u ", "x\"y;z"}}) {
        const QString texto = QString::fromUtf8(c.texto);
        const CadenaConexion leida(CadenaConexion::deServidor(texto).texto());
        EXPECT_EQ(leida.valor(QStringLiteral("Data Source")), QString::fromUtf8(c.origen)) << c.texto;
        EXPECT_EQ(leida.valor(QStringLiteral("User ID")), QString::fromUtf8(c.usuario)) << c.texto;
        EXPECT_EQ(leida.valor(QStringLiteral("Password")), QString::fromUtf8(c.clave)) << c.texto;
        EXPECT_EQ(leida.nombres().size(), *c.clave ? 4 : 3) << leida.texto().toStdString();
    }
    const CadenaConexion::Equipo v6 = CadenaConexion::deServidor(QStringLiteral("postgresql://u@[::1]:5432/")).equipo();
    EXPECT_EQ(v6.host, QStringLiteral("::1"));
    EXPECT_EQ(v6.puerto, 5432);
    for (const char* texto : {"host=a,b port=5432", "host=equipo sslmode=require", "postgresql://h1:5432,h2:5433/",
                              "postgresql://equipo/?sslmode=require", "Data Source=equipo:5432;Trusted_Connection=yes",
                              "Data Source=equipo:5432;Password=\"abierta", "postgresql://u:%00@equipo/"})
        EXPECT_THROW(CadenaConexion::deServidor(QString::fromUtf8(texto)), Error) << texto;
}

}  // namespace
