/*
 * Fills an empty database with demo rows in one transaction: createDemoData returns at once if a
 * site row exists, otherwise it runs DemoWriter::write and then the registration data under a
 * shared DemoClock and StampTimeAt. The writer draws on fixed in-file tables (employees,
 * examItems, packages, addresses) that item() and package() search by key, so every price and
 * description comes from one place. visits() builds thirty patients from their index and walks
 * three weeks of days, writing out-patient rows, master rows, package requests, charge lines and
 * bills while it advances running numbers. Those numbers are stored with setCounter at the end, so
 * new entries continue after the demo's.
 */
#include "hisdb/DemoTime.h"
#include "hisdb/HisDb.h"
#include "hisdb/Numbering.h"
#include "hisdb/ProcSupport.h"
#include "platform/db/MenuCatalogue.h"
#include "platform/db/SqliteConnection.h"
#include <QDateTime>
#include <QList>

// The demo data of a new embedded database: the site row, the menu catalogue,
// a supervisor and clerks with their menu rights, the master files (companies,
// doctors, services, addresses, nationalities, revenue centres, examination
// items, packages, the section catalogues) and three weeks of out-patient
// visits with their package requests, charges and bills, so that every window
// and report has something to show.

namespace hisdb {

namespace {

// One demo login: staff() writes a row to each password table for it and, when writeRights is
// true, one tbUserSettings row per catalogue menu, with Status 1 for the menus in its list and 0
// for the rest.
struct DemoEmployee {
    const char* code;
    const char* lastName;
    const char* firstName;
    const char* middleName;
    const char* position;
    const char* department;
    const char* right1;
    const char* right2;
    // Plain text here; staff() stores encipher applied to it.
    const char* password;
    QList<MenuId> menus;   // entries the employee may use; empty with writeRights false: no rows
    // False skips the settings rows entirely, as for NURSE1, whose menu list is also empty.
    bool writeRights;
};

// Every MenuId of kMenuCatalogue in catalogue order; ADMIN gets this list, so each of its settings
// rows carries Status 1.
QList<MenuId> allMenus()
{
    QList<MenuId> m;
    for (const MenuCatalogueEntry& e : kMenuCatalogue)
        m << e.id;
    return m;
}

// A function-local static built on the first call, so allMenus() runs once and later calls return
// the same list.
const QList<DemoEmployee>& employees()
{
    static const QList<DemoEmployee> list{
        {"ADMIN", "REYES", "ANTONIO", "DELA CRUZ", "CLINIC SUPERVISOR", "53", "A", "S", "admin", allMenus(), true},
        {"CLERK1", "SANTOS", "MARIA", "LOPEZ", "REGISTRATION CLERK", "00", "B", "", "clerk1",
         {MenuId::PEEntry, MenuId::OutPatientRegister, MenuId::Post, MenuId::PERegister, MenuId::PostCharge,
          MenuId::Cancellation, MenuId::OPEntry, MenuId::OPRequest, MenuId::OPConsult, MenuId::Reports, MenuId::Daily,
          MenuId::DailyCensus, MenuId::CensusReport, MenuId::Company, MenuId::All, MenuId::CensusWalkIn},
         true},
        {"CLERK2", "GARCIA", "JOSE", "", "RESULTS ENCODER", "8", "", "", "clerk2",
         {MenuId::PEEntry, MenuId::OutPatientRegister, MenuId::AnnualEntry, MenuId::AnnualPE, MenuId::Taiwan,
          MenuId::OtherCountry, MenuId::Inquiry, MenuId::Update, MenuId::TaiwanResult, MenuId::OtherResult},
         true},
        {"NURSE1", "TORRES", "LIZA", "MANALO", "CLINIC NURSE", "00", "", "", "nurse1", {}, false},
    };
    return list;
}

// One examination item with its revenue centre, base rate and status 'A' or 'I'; the revenue
// centre and id together identify it for item().
struct Item {
    const char* revenue;
    const char* id;
    const char* description;
    double rate;
    const char* status;
};

// ESR is the one item with status 'I', so catalogues() leaves it out of LaboratoryExams while
// masters() still writes it to tbCoExamItem.
const QList<Item>& examItems()
{
    static const QList<Item> list{
        {"LB", "CBC", "COMPLETE BLOOD COUNT", 150, "A"},
        {"LB", "URIN", "URINALYSIS", 80, "A"},
        {"LB", "FECA", "FECALYSIS", 80, "A"},
        {"LB", "FBS", "FASTING BLOOD SUGAR", 120, "A"},
        {"LB", "LIPD", "LIPID PROFILE", 650, "A"},
        {"LB", "HBSA", "HEPATITIS B SURFACE ANTIGEN", 350, "A"},
        {"LB", "DRUG", "DRUG TEST", 400, "A"},
        {"LB", "PREG", "PREGNANCY TEST", 150, "A"},
        {"LB", "BTYP", "BLOOD TYPING", 100, "A"},
        {"LB", "CREA", "CREATININE", 150, "A"},
        {"LB", "ESR", "ERYTHROCYTE SEDIMENTATION RATE", 90, "I"},
        {"XR", "CXPA", "CHEST X-RAY PA VIEW", 250, "A"},
        {"XR", "CXAL", "CHEST X-RAY PA/LATERAL", 400, "A"},
        {"XR", "SKUL", "SKULL SERIES", 600, "A"},
        {"XR", "LSPI", "LUMBOSACRAL SPINE AP/LATERAL", 650, "A"},
        {"US", "WABD", "WHOLE ABDOMEN ULTRASOUND", 1800, "A"},
        {"US", "PELV", "PELVIC ULTRASOUND", 900, "A"},
        {"US", "BRST", "BREAST ULTRASOUND", 1200, "A"},
        {"US", "KUB", "KUB ULTRASOUND", 1000, "A"},
        {"CT", "CTHD", "CT SCAN HEAD (PLAIN)", 3500, "A"},
        {"CT", "CTCH", "CT SCAN CHEST", 5500, "A"},
        {"CT", "CTAB", "CT SCAN WHOLE ABDOMEN", 6500, "A"},
        {"HS", "ECG", "12-LEAD ECG", 200, "A"},
        {"HS", "2DEC", "2D ECHOCARDIOGRAPHY", 2500, "A"},
        {"HS", "TMT", "TREADMILL STRESS TEST", 2200, "A"},
        {"PT", "PTEV", "PHYSICAL THERAPY EVALUATION", 500, "A"},
        {"PT", "PTUS", "THERAPEUTIC ULTRASOUND", 350, "A"},
        {"PT", "PTHP", "HOT PACK APPLICATION", 150, "A"},
        {"NU", "THYS", "THYROID SCAN", 3000, "A"},
        {"NU", "BONE", "WHOLE BODY BONE SCAN", 6000, "A"},
        {"PA", "SPIR", "SPIROMETRY", 800, "A"},
        {"PA", "NEBU", "NEBULIZATION", 250, "A"},
        {"AU", "AUDI", "PURE TONE AUDIOMETRY", 300, "A"},
        {"AU", "TYMP", "TYMPANOMETRY", 400, "A"},
        {"MD", "PF01", "PROFESSIONAL FEE - PHYSICAL EXAMINATION", 300, "A"},
        {"MD", "PF02", "PROFESSIONAL FEE - CONSULTATION", 500, "A"},
        {"MD", "PF03", "MEDICAL CERTIFICATE", 150, "A"},
        {"DN", "DNEX", "DENTAL EXAMINATION", 200, "A"},
        {"DN", "DNPR", "ORAL PROPHYLAXIS", 600, "A"},
        {"MS", "SYRN", "DISPOSABLE SYRINGE", 20, "A"},
        {"MS", "GLOV", "EXAMINATION GLOVES", 15, "A"},
    };
    return list;
}

// Linear search on the revenue centre and id together, since ids are only unique with their
// centre; e.g. ('LB', 'CBC') returns the row with rate 150. Every pair that packages() and
// visits() ask for is in the list; a pair that is not reaches Q_UNREACHABLE.
const Item& item(const QString& revenue, const QString& id)
{
    for (const Item& i : examItems())
        if (revenue == QLatin1String(i.revenue) && id == QLatin1String(i.id))
            return i;
    Q_UNREACHABLE();
    return examItems().first();
}

// A package with its sex ('M', 'F' or empty for either) and its lines; each line names an item by
// centre and id and is priced from examItems when written.
struct Package {
    const char* id;
    const char* description;
    const char* sex;
    const char* status;
    QList<QPair<const char*, const char*>> lines;   // revenue centre, item
};

// Package '67' has no lines, so masters() writes only its header, and PE00 has status 'I';
// visits() assigns neither of them.
const QList<Package>& packages()
{
    static const QList<Package> list{
        {"PE01", "PRE-EMPLOYMENT BASIC PACKAGE", "", "A",
         {{"LB", "CBC"}, {"LB", "URIN"}, {"LB", "FECA"}, {"XR", "CXPA"}, {"MD", "PF01"}}},
        {"PE02", "PRE-EMPLOYMENT COMPREHENSIVE (MALE)", "M", "A",
         {{"LB", "CBC"}, {"LB", "URIN"}, {"LB", "FECA"}, {"LB", "FBS"}, {"LB", "DRUG"}, {"XR", "CXPA"},
          {"HS", "ECG"}, {"AU", "AUDI"}, {"MD", "PF01"}}},
        {"PE03", "PRE-EMPLOYMENT COMPREHENSIVE (FEMALE)", "F", "A",
         {{"LB", "CBC"}, {"LB", "URIN"}, {"LB", "FECA"}, {"LB", "FBS"}, {"LB", "DRUG"}, {"LB", "PREG"},
          {"XR", "CXPA"}, {"HS", "ECG"}, {"US", "PELV"}, {"MD", "PF01"}}},
        {"APE1", "ANNUAL PHYSICAL EXAMINATION", "", "A",
         {{"LB", "CBC"}, {"LB", "URIN"}, {"LB", "FECA"}, {"LB", "FBS"}, {"LB", "LIPD"}, {"XR", "CXPA"},
          {"HS", "ECG"}, {"MD", "PF01"}}},
        {"OCW1", "OVERSEAS WORKER MEDICAL PACKAGE", "", "A",
         {{"LB", "CBC"}, {"LB", "URIN"}, {"LB", "FECA"}, {"LB", "HBSA"}, {"LB", "DRUG"}, {"LB", "BTYP"},
          {"XR", "CXPA"}, {"HS", "ECG"}, {"DN", "DNEX"}, {"MD", "PF01"}}},
        {"67", "CUSTOM PACKAGE", "", "A", {}},
        {"PE00", "PRE-EMPLOYMENT PACKAGE (OLD RATES)", "", "I", {{"LB", "CBC"}, {"XR", "CXPA"}}},
    };
    return list;
}

// Same rule as item(): visits() asks only for OCW1, APE1, PE01, PE02 and PE03, all present.
const Package& package(const QString& id)
{
    for (const Package& p : packages())
        if (id == QLatin1String(p.id))
            return p;
    Q_UNREACHABLE();
    return packages().first();
}

// A demo patient held in memory while visits() runs; visits counts the visits written for it, so
// the first creates the master row and, for company patients, later ones become annual
// examinations.
struct Patient {
    QString hospNum, lastName, firstName, middleName, sex, account, company, work, bloodType;
    QDate birthDate;
    int visits = 0;
};

// Zero-pads n in base 10 to width; e.g. padded(24001, 8) is "00024001" and padded(150001, 10) is
// "0000150001". A longer number keeps all its digits.
QString padded(qlonglong n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Whole years completed on day: the year difference drops by one while that year's birthday is
// still ahead. E.g. born on the 15th of month 6, checked 24 years later on the 14th of month 6
// gives 23, on the 15th gives 24.
int ageOn(const QDate& birth, const QDate& day)
{
    int age = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --age;
    return age;
}

// Writes the demo rows for one database; its steps read data that earlier steps wrote, so write()
// fixes their order.
class DemoWriter {
public:
    // Holds references only, so the connection, encipher and clock must outlive the writer;
    // createDemoData uses it as a temporary inside the transaction.
    DemoWriter(SqliteConnection& conn, const Encipher& encipher, const DemoClock& clock)
        : c(conn), encipher(encipher), clock(clock) {}

    // masters() must come before visits(): makePatients reads company names from tbCoCompany,
    // which masters() fills. The further demo sets run only after the core rows and visits are
    // written.
    void write()
    {
        site();
        menus();
        staff();
        masters();
        catalogues();
        visits();
        createGeneralResultsDemoData(c);
        createPostingDemoData(c, clock);
        createClientExamsDemoData(c);
        createOlderExamDemoData(c);
        createClientExamsDKLDemoData(c);
        createAbroadExamsDemoData(c, clock);
    }

private:
    // The SQL literals are Latin-1 text; values with non-ASCII letters such as Ñ go in as
    // parameters, converted with fromUtf8 at the call.
    void exec(const char* sql, const QVariantList& params) { c.execute(QString::fromLatin1(sql), params); }

    // Writes the single tbHospitalInfo row; createDemoData takes its presence as the sign that the
    // database already holds data.
    void site()
    {
        exec("INSERT INTO Patient_Data..tbHospitalInfo (Company, Address1, Address2, TelNum, MTSServerName, ClientName) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {QStringLiteral("VELMORA GENERAL HOSPITAL"), QStringLiteral("88 MABINI STREET, SAN PABLO CITY, LAGUNA"),
              QStringLiteral("COMPANY CLINIC, GROUND FLOOR, OUT-PATIENT BUILDING"), QStringLiteral("(049) 562-0101"),
              QStringLiteral("VGH-MTS01"), QStringLiteral("VELMORA")});
    }

    void menus()
    {
        // One tbMenu row per catalogue entry, keyed by menuNumber and always with Status 1;
        // staff() refers to the same numbers.
        for (const MenuCatalogueEntry& e : kMenuCatalogue)
            exec("INSERT INTO Bravik..tbMenu (MenuID, Description, Status) VALUES (?, ?, 1)",
                 {QString::number(menuNumber(e.id)), menuDescription(e.id)});
    }

    void staff()
    {
        // Each employee gets a master row and a password row, keyed by the same EmployeeID code.
        for (const DemoEmployee& e : employees()) {
            exec("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName, Position) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {e.code, e.lastName, e.firstName, e.middleName, e.position});
            exec("INSERT INTO Password..tbpasswordmain (EmployeeID, LastName, DepartmentID, Right_Code1, Right_Code2, Password) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {e.code, e.lastName, e.department, e.right1, e.right2, encipher(QString::fromLatin1(e.password))});
            // NURSE1 stops here and gets no settings rows.
            if (!e.writeRights)
                continue;
            // A row for every catalogue menu, not only the granted ones, so a clerk's list holds
            // Status 0 for the rest; e.g. CLERK2 gets 1 only for the ten menus in its list.
            for (const MenuCatalogueEntry& m : kMenuCatalogue)
                exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES (?, ?, ?)",
                     {e.code, QString::number(menuNumber(m.id)), e.menus.contains(m.id) ? 1 : 0});
        }
    }

    // Writes the master files; package details take description and amount from examItems, so each
    // package line costs what its item costs.
    void masters()
    {
        struct Company { const char *id, *name, *cls, *address, *status; };
        static const Company companies[] = {
            {"C2", "DASTREL ELECTRONICS CORPORATION", "C", "LOT 5 LIGHT INDUSTRY PARK, CABUYAO CITY, LAGUNA", "A"},
            {"M9", "KELVADON MANUFACTURING INC.", "C", "BLOCK 12 TECHNOPARK, SANTA ROSA CITY, LAGUNA", "A"},
            {"LISO", "LISOMA SEMICONDUCTOR INC.", "C", "SOUTH GATE INDUSTRIAL ESTATE, CALAMBA CITY, LAGUNA", "A"},
            {"P19", "PYROND INDUSTRIES INC.", "C", "KM 54 NATIONAL HIGHWAY, CALAMBA CITY, LAGUNA", "A"},
            {"OTHE", "OTHER COUNTRIES", "C", "", "A"},
            {"NPSL", "NORTHPORT SHIPPING LINES", "C", "PIER 4 NORTH HARBOR, MANILA", "A"},
            {"BVFC", "BAYVIEW FOODS CORPORATION", "C", "45 LAKESHORE ROAD, BIÑAN CITY, LAGUNA", "A"},
            {"VGHS", "VELMORA GENERAL HOSPITAL STAFF", "S", "88 MABINI STREET, SAN PABLO CITY, LAGUNA", "A"},
            {"GRNC", "GREENFIELD CEMENT CO.", "C", "BARANGAY PUTING KAHOY, SILANG, CAVITE", "I"},
        };
        // Accountnum repeats CompanyID, so a patient's account code is also the company ID that
        // makePatients looks up; names and addresses go through fromUtf8 because some hold Ñ.
        for (const Company& co : companies)
            exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Address, Status) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {co.id, QString::fromUtf8(co.name), co.id, co.cls, QString::fromUtf8(co.address), co.status});

        struct Doctor { const char *id, *last, *first, *middle, *specialization, *status; };
        static const Doctor doctors[] = {
            {"D001", "VILLANUEVA", "RAMON", "SANTOS", "OCCUPATIONAL MEDICINE", "A"},
            {"D002", "CRUZ", "ELENA", "MARQUEZ", "INTERNAL MEDICINE", "A"},
            {"D003", "BAUTISTA", "PAOLO", "REYES", "RADIOLOGY", "A"},
            {"D004", "MENDOZA", "CLARISSA", "TAN", "OBSTETRICS AND GYNECOLOGY", "A"},
            {"D005", "AQUINO", "FERDINAND", "LIM", "PEDIATRICS", "A"},
            {"D006", "PEÑAFLOR", "GREGORIO", "DIAZ", "CARDIOLOGY", "A"},
            {"D007", "OCAMPO", "TERESITA", "", "FAMILY MEDICINE", "I"},
        };
        for (const Doctor& d : doctors)
            exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Specialization, Status) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {d.id, QString::fromUtf8(d.last), d.first, d.middle, d.specialization, d.status});

        static const char* const services[][2] = {
            {"1", "GENERAL MEDICINE"}, {"2", "SURGERY"}, {"3", "OPHTHALMOLOGY"}, {"4", "EAR, NOSE AND THROAT"},
            {"5", "DENTAL"}, {"6", "OCCUPATIONAL MEDICINE"}, {"7", "CARDIOLOGY"}, {"8", "DERMATOLOGY"},
            {"9", "OBSTETRICS"}, {"10", "ORTHOPEDICS"}, {"11", "PSYCHIATRY"}, {"12", "REHABILITATION MEDICINE"},
            {"13", "NEWBORN"}, {"14", "PEDIATRICS"}, {"15", "PULMONOLOGY"}, {"16", "GYNECOLOGY"},
        };
        for (const auto& s : services)
            exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES (?, ?)", {s[0], s[1]});

        for (const auto& a : addresses())
            exec("INSERT INTO Build_file..tbCoAddress (ZipCode, Town, Province) VALUES (?, ?, ?)",
                 {a[0], QString::fromUtf8(a[1]), a[2]});

        static const char* const nationalities[][2] = {
            {"1", "FILIPINO"}, {"2", "AMERICAN"}, {"3", "CHINESE"}, {"4", "JAPANESE"}, {"5", "KOREAN"},
            {"6", "TAIWANESE"}, {"7", "INDIAN"}, {"8", "BRITISH"}, {"9", "AUSTRALIAN"}, {"10", "SAUDI ARABIAN"},
        };
        for (const auto& n : nationalities)
            exec("INSERT INTO Build_file..tbCoNationality (NationalityID, Nationality) VALUES (?, ?)", {n[0], n[1]});

        // Each revenue centre used by examItems has a row here, twelve in all.
        static const char* const centres[][2] = {
            {"AU", "AUDIOMETRY"}, {"CT", "CT-SCAN"}, {"DN", "DENTAL"}, {"HS", "HEART STATION"},
            {"LB", "LABORATORY"}, {"MD", "PROFESSIONAL FEES"}, {"MS", "MEDICAL SUPPLIES"},
            {"NU", "NUCLEAR MEDICINE"}, {"PA", "PULMONARY / RESPIRATORY THERAPY"}, {"PT", "PHYSICAL THERAPY"},
            {"US", "ULTRASOUND"}, {"XR", "X-RAY"},
        };
        for (const auto& r : centres)
            exec("INSERT INTO Build_file..tbCoRevenueCenter (RevenueID, Description) VALUES (?, ?)", {r[0], r[1]});

        // RateF is the rate charged; RateE the rate of the emergency room, a fifth higher.
        for (const Item& i : examItems())
            exec("INSERT INTO Build_file..tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {i.revenue, i.id, i.description, i.rate * 1.2, i.rate, i.status});

        // Each package writes its header, then one detail row per line; e.g. PE01 gives five
        // details whose amounts sum to 150 + 80 + 80 + 250 + 300 = 860.
        for (const Package& p : packages()) {
            exec("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) VALUES (?, ?, ?, ?)",
                 {p.id, p.description, p.sex, p.status});
            for (const auto& line : p.lines) {
                // The line's pair is resolved through item(), so a misspelt pair would not get
                // past item().
                const Item& i = item(QString::fromLatin1(line.first), QString::fromLatin1(line.second));
                exec("INSERT INTO Build_file..tbCoPackageDetail (PackageID, RevenueID, ItemID, Description, Amount) "
                     "VALUES (?, ?, ?, ?, ?)",
                     {p.id, i.revenue, i.id, i.description, i.rate});
            }
        }

        // Feeds tbKnownLastName; fromUtf8 keeps IBAÑEZ and PEÑA intact.
        static const char* const surnames[] = {
            "ABAD", "AGUILAR", "ALVAREZ", "AQUINO", "BAUTISTA", "CASTILLO", "CASTRO", "CRUZ", "DE GUZMAN",
            "DE LEON", "DEL ROSARIO", "DELA CRUZ", "DIAZ", "DOMINGO", "ESPIRITU", "FERNANDEZ", "FLORES",
            "GARCIA", "GONZALES", "HERNANDEZ", "IBAÑEZ", "JAVIER", "LIM", "LOPEZ", "MANALO", "MARQUEZ",
            "MENDOZA", "MERCADO", "NAVARRO", "OCAMPO", "PASCUAL", "PEÑA", "RAMOS", "REYES", "RIVERA",
            "SALAZAR", "SANTIAGO", "SANTOS", "SORIANO", "TAN", "TOLENTINO", "TORRES", "VALDEZ", "VILLANUEVA",
        };
        for (const char* s : surnames)
            exec("INSERT INTO Patient_Data..tbKnownLastName (LastName) VALUES (?)", {QString::fromUtf8(s)});
    }

    // Shared by masters(), which writes every entry, and master(), which picks one per new
    // patient; zip 4033 appears twice, for BAY and CALAUAN, so a zip code alone does not identify
    // a row.
    static const QList<QList<const char*>>& addresses()
    {
        static const QList<QList<const char*>> list{
            {"4000", "SAN PABLO CITY", "LAGUNA"},  {"4027", "CALAMBA CITY", "LAGUNA"},
            {"4025", "CABUYAO CITY", "LAGUNA"},   {"4026", "SANTA ROSA CITY", "LAGUNA"},
            {"4024", "BIÑAN CITY", "LAGUNA"},     {"4030", "LOS BAÑOS", "LAGUNA"},
            {"4033", "BAY", "LAGUNA"},            {"4033", "CALAUAN", "LAGUNA"},
            {"4217", "LIPA CITY", "BATANGAS"},    {"4200", "BATANGAS CITY", "BATANGAS"},
            {"4114", "DASMARIÑAS CITY", "CAVITE"}, {"4118", "SILANG", "CAVITE"},
            {"1700", "PARAÑAQUE CITY", "METRO MANILA"}, {"1100", "QUEZON CITY", "METRO MANILA"},
            {"1000", "MANILA", "METRO MANILA"},
        };
        return list;
    }

    // The section catalogues hold the active items of their revenue centres.
    void catalogues()
    {
        // Pairs each STATION table with its revenue centre; e.g. LaboratoryExams gets the ten LB
        // items with status 'A'. PT, PA, MD, DN and MS have no table here.
        static const char* const tables[][2] = {
            {"XrayExams", "XR"}, {"LaboratoryExams", "LB"}, {"UltraExams", "US"}, {"CTExams", "CT"},
            {"AudioExams", "AU"}, {"NuclearExams", "NU"}, {"HSExams", "HS"},
        };
        // The table name enters the SQL through arg(), since a bound parameter cannot name a
        // table; the names come only from this fixed list.
        for (const auto& t : tables)
            for (const Item& i : examItems())
                if (QLatin1String(i.revenue) == QLatin1String(t[1]) && QLatin1String(i.status) == QLatin1String("A"))
                    c.execute(QStringLiteral("INSERT INTO STATION..%1 (Code, Description) VALUES (?, ?)")
                                  .arg(QString::fromLatin1(t[0])),
                              {i.id, i.description});
    }

    // Builds one patient per entry of lastNames, thirty in all, with every field derived from the
    // index i, so each run gives the same people relative to today.
    QList<Patient> makePatients(const QDate& today)
    {
        static const char* const lastNames[] = {
            "DELA CRUZ", "BAUTISTA", "OCAMPO", "MERCADO", "NAVARRO", "SALAZAR", "DOMINGO", "CASTILLO",
            "FLORES", "RAMOS", "RIVERA", "PEÑA", "SORIANO", "AQUINO", "GONZALES", "DEL ROSARIO", "FERNANDEZ",
            "VILLANUEVA", "CASTRO", "DIAZ", "LOPEZ", "TAN", "LIM", "MANALO", "PASCUAL", "SANTIAGO", "VALDEZ",
            "TOLENTINO", "JAVIER", "ESPIRITU",
        };
        static const char* const men[] = {"JUAN", "PEDRO", "MARK ANTHONY", "JOHN PAUL", "RICARDO", "EDUARDO",
                                          "MICHAEL", "JOSEPH", "RODEL", "ARNEL", "CHRISTIAN", "RAFAEL",
                                          "DANILO", "ROMMEL", "JERICHO"};
        static const char* const women[] = {"MARIA CLARA", "ANA", "KRISTINE", "JOCELYN", "ROSALIE", "MARICEL",
                                            "JENNIFER", "LORNA", "CHERRY ANN", "ANGELICA", "RIZA", "GLORIA",
                                            "LIEZL", "JOANNA", "NIÑA"};
        // Ten slots cycled by i % 10: C2 appears twice and slots 8 and 9 are empty, so a patient
        // whose i ends in 8 or 9 is a walk-in with no company.
        static const char* const accounts[] = {"C2", "M9", "LISO", "P19", "C2", "NPSL", "BVFC", "OTHE", "", ""};
        // Indexed by i % 7 below, so only the first seven are reached that way; CAREGIVER comes
        // through the OTHE branch.
        static const char* const work[] = {"PRODUCTION OPERATOR", "QUALITY TECHNICIAN", "PROCESS ENGINEER",
                                           "WAREHOUSE HELPER", "MACHINE OPERATOR", "SEAFARER",
                                           "ACCOUNTING CLERK", "CAREGIVER"};
        static const char* const bloodTypes[] = {"O+", "A+", "B+", "AB+", "O-"};
        const int n = int(std::size(lastNames));

        QList<Patient> patients;
        for (int i = 0; i < n; ++i) {
            Patient p;
            // Hospital numbers run from 00024001 to 00024030; visits() later sets the HospNum
            // counter to the last of them.
            p.hospNum = padded(24001 + i, 8);
            p.lastName = QString::fromUtf8(lastNames[i]);
            // Even i are men and odd i women; the first name steps once per pair of patients, e.g.
            // i = 3 gives women[1], ANA.
            p.sex = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
            p.firstName = QString::fromUtf8(i % 2 ? women[(i / 2) % 15] : men[(i / 2) % 15]);
            // Patients 4, 13 and 22 (i % 9 == 4) have no middle name; the others borrow a last
            // name, e.g. i = 0 takes lastNames[3], MERCADO.
            p.middleName = i % 9 == 4 ? QString() : QString::fromUtf8(lastNames[(i * 7 + 3) % n]);
            p.account = QString::fromLatin1(accounts[i % 10]);
            p.work = QString::fromLatin1(p.account == QLatin1String("OTHE") ? "CAREGIVER" : work[i % 7]);
            p.bloodType = QString::fromLatin1(bloodTypes[i % 5]);
            // Born 21 to 53 years before this year, in month 1 to 12 on day 1 to 28, so every date
            // exists in any month; e.g. i = 1 is born 28 years back in month 2 on day 4.
            p.birthDate = QDate(today.year() - 21 - (i * 7) % 33, i % 12 + 1, (i * 3) % 28 + 1);
            // Only company patients look up their company's name; walk-ins keep an empty company.
            if (!p.account.isEmpty())
                p.company = c.execute(QStringLiteral("SELECT Company FROM Build_file..tbCoCompany WHERE CompanyID = ?"),
                                      {p.account}).text(0);
            patients << p;
        }
        return patients;
    }

    // A charge line posted at `when` as planned (cancelled an hour later
    // when `status` says so), written by the clock.
    void chargeLine(const Patient& p, const QString& idNum, const QString& requestNum, const QString& refNum,
                    const Item& i, const QString& doctor, const QString& packageId, const QString& user,
                    const QDateTime& when, const QString& status)
    {
        // Amount is the item's base rate and AccountNum comes from the patient, empty for a
        // walk-in; CancelledBy and CancelDate stay NULL unless status is set.
        exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, "
             "Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status, CancelledBy, CancelDate) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {p.hospNum, idNum, requestNum, refNum, i.revenue, i.id, i.description, i.rate, doctor, p.account,
              packageId, user, clock.at(when), status, status.isEmpty() ? QVariant() : QVariant(QStringLiteral("ADMIN")),
              status.isEmpty() ? QVariant() : QVariant(clock.at(when.addSecs(3600)))});
    }

    // Three weeks of visits up to now: company patients come for their
    // pre-employment and then their annual examination, walk-ins for a
    // consultation. One request is cancelled, one visit revoked.
    void visits()
    {
        const QDate today = clock.today();
        QList<Patient> patients = makePatients(today);

        // Running numbers, each incremented before use, so the first OPD number is 150001 and each
        // ends on the last value used, which setCounter stores at the end.
        qlonglong opd = 150000, requestNum = 5000, refNum = 8000, control = 0;
        // visitNo counts every visit, requestNo only package requests and walkIns only walk-in
        // visits.
        int visitNo = 0, requestNo = 0, walkIns = 0;
        // ID of the latest walk-in with a bill; each billed walk-in overwrites it.
        QString lastWalkIn;
        // Days run from twenty back up to today, oldest first, so each patient's visits come in
        // date order.
        for (int back = 20; back >= 0; --back) {
            const QDate day = today.addDays(-back);
            if (day.dayOfWeek() == Qt::Sunday)
                continue;
            // Three to five visits a day, since back % 3 adds 0, 1 or 2; e.g. back = 20 gives 5
            // and today, back = 0, gives 3.
            const int perDay = 3 + back % 3;
            for (int k = 0; k < perDay; ++k) {
                // The times planned; the clock writes them, so that today's
                // visits are all there whatever the hour, in their order, and
                // none of them, nor their postings, lies ahead.
                const QDateTime adm(day, QTime(8, 0).addSecs(k * 47 * 60));
                // Patients are taken in turn, so once all thirty have come the cycle repeats and
                // each second turn is a return visit.
                Patient& p = patients[visitNo % patients.size()];
                // CLERK1 and CLERK2 alternate, and D002 takes each visit whose count is a multiple
                // of 3; both use visitNo before it is bumped, so the first visit gets CLERK1 and
                // D002.
                const QString user = QString::fromLatin1(visitNo % 2 ? "CLERK2" : "CLERK1");
                const QString doctor = QString::fromLatin1(visitNo % 3 ? "D001" : "D002");
                const bool company = !p.account.isEmpty();
                const bool first = p.visits == 0;
                // From here on visitNo holds the new count, so the vital signs below see 1 for the
                // first visit.
                ++visitNo;
                ++p.visits;
                // Out-patient IDs are ten padded digits plus 'B', e.g. 0000150001B for the first
                // visit.
                const QString idNum = padded(++opd, 10) + QLatin1Char('B');

                QString packageId, caseType, remarks;
                // First visits are case P and later ones A, but OTHE patients always get case O
                // with OCW1; first visits of NPSL and BVFC patients get PE01, of other companies
                // PE03 for women and PE02 for men, and return visits APE1.
                if (company) {
                    caseType = first ? QStringLiteral("P") : QStringLiteral("A");
                    if (p.account == QLatin1String("OTHE")) {
                        packageId = QStringLiteral("OCW1");
                        caseType = QStringLiteral("O");
                    } else if (!first) {
                        packageId = QStringLiteral("APE1");
                    } else if (p.account == QLatin1String("NPSL") || p.account == QLatin1String("BVFC")) {
                        packageId = QStringLiteral("PE01");
                    } else {
                        packageId = p.sex == QLatin1String("F") ? QStringLiteral("PE03") : QStringLiteral("PE02");
                    }
                    remarks = caseType == QLatin1String("A") ? QStringLiteral("ANNUAL P.E.")
                              : caseType == QLatin1String("O") ? QStringLiteral("OCW MEDICAL")
                                                                : QStringLiteral("PRE-EMPLOYMENT");
                } else {
                    remarks = QStringLiteral("CONSULTATION");
                }
                // The informant shares the patient's last name: ROBERTO for a woman, CARMELITA for
                // a man, matching the relation SPOUSE or MOTHER written below.
                const QString informant = p.lastName + QStringLiteral(", ") +
                                          QString::fromLatin1(p.sex == QLatin1String("F") ? "ROBERTO" : "CARMELITA");
                // Only the third walk-in visit is revoked; && skips ++walkIns for company visits,
                // so walkIns counts walk-ins alone.
                const QString revoked = (!company && ++walkIns == 3) ? QStringLiteral("R") : QString();
                // ServiceID1 is "6", OCCUPATIONAL MEDICINE, for company visits and "1", GENERAL
                // MEDICINE, for walk-ins; vitals vary with visitNo, e.g. 1 gives weight 53,
                // temperature 36.5, pressure 120/80 and pulse 69.
                exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, Remarks, ServiceID1, "
                     "ServiceID2, ServiceID3, ServiceID4, ServiceID5, DoctorID1, DoctorID2, HospPlan, ConsultationType, "
                     "Weight, Temperature, BloodPressure, RespiratoryRate, PulseRate, PatientType, PackageID, OPDStatus, "
                     "UserID, BloodType, InformantName, InformantAddress, InformantRelation, InformantTelNum, "
                     "GuarantorName, GuarantorAddress, GuarantorEmployer, GuarantorTelNum, GuarantorEmployerAddress) "
                     "VALUES (?, ?, ?, ?, ?, ?, '', '', '', '', ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {idNum, p.hospNum, clock.at(adm), p.account, remarks, company ? "6" : "1", doctor, company ? "C" : "P",
                      company ? "" : "W", QString::number(52 + visitNo % 30), QStringLiteral("36.%1").arg(4 + visitNo % 5),
                      QStringLiteral("%1/%2").arg(110 + visitNo % 4 * 10).arg(70 + visitNo % 3 * 10), QStringLiteral("18"),
                      QString::number(68 + visitNo % 20), first ? "N" : "O", packageId, revoked, user, p.bloodType,
                      informant, QStringLiteral("SAME AS PATIENT"), QString::fromLatin1(p.sex == QLatin1String("F") ? "SPOUSE" : "MOTHER"),
                      QStringLiteral("0917-555-%1").arg(1000 + visitNo), company ? p.company : informant,
                      company ? QStringLiteral("SAME AS EMPLOYER") : QStringLiteral("SAME AS PATIENT"),
                      company ? p.company : QString(), company ? QStringLiteral("(049) 531-2200") : QString(),
                      QString()});
                // The first visit writes the master row; later visits only move LastIDNum, so it
                // ends on the patient's latest visit.
                if (first)
                    master(p, today, clock.at(adm), user, idNum, informant);
                else
                    exec("UPDATE Patient_Data..tbMaster SET LastIDNum = ? WHERE HospNum = ?", {idNum, p.hospNum});

                if (company) {
                    // The package posting: a request and its package lines under one pair of numbers.
                    ++requestNo;
                    const QString req = padded(++requestNum, 10), ref = padded(++refNum, 10);
                    const QDateTime posted = adm.addSecs(15 * 60);
                    // The fifth package request is cancelled, and all its charge lines get the
                    // same status.
                    const QString status = requestNo == 5 ? QStringLiteral("C") : QString();
                    // The year's last two digits, a dash and the running count padded to five, so
                    // the third request ends in -00003.
                    const QString controlNum = QStringLiteral("%1-%2").arg(today.year() % 100, 2, 10, QLatin1Char('0'))
                                                   .arg(++control, 5, 10, QLatin1Char('0'));
                    // RefNum and RequestNum tie the request to its charge lines; PackageID and
                    // Category both take packageId.
                    exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                         "AccountNum, DoctorID, CaseType, Remarks, PackageID, Category, RefNum, RequestNum, TransDate, UserID, "
                         "Status, CancelledBy, CancelDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {p.hospNum, idNum, controlNum, p.lastName, p.firstName, p.middleName, p.account, doctor,
                          caseType, packageId, packageId, ref, req, clock.at(posted), user, status,
                          status.isEmpty() ? QVariant() : QVariant(QStringLiteral("ADMIN")),
                          status.isEmpty() ? QVariant() : QVariant(clock.at(posted.addSecs(3600)))});
                    // Every line of the package becomes a charge under the request's numbers and
                    // status, posted fifteen minutes after admission.
                    for (const auto& line : package(packageId).lines)
                        chargeLine(p, idNum, req, ref, item(QString::fromLatin1(line.first), QString::fromLatin1(line.second)),
                                   doctor, packageId, user, posted, status);
                    // Now and then an additional charge of its own posting.
                    if (requestNo % 4 == 2) {
                        const QString req2 = padded(++requestNum, 10), ref2 = padded(++refNum, 10);
                        const QDateTime extra = posted.addSecs(40 * 60);
                        chargeLine(p, idNum, req2, ref2, item(QStringLiteral("XR"), QStringLiteral("CXAL")), doctor,
                                   QString(), user, extra, QString());
                        if (requestNo % 8 == 2)
                            chargeLine(p, idNum, req2, ref2, item(QStringLiteral("MS"), QStringLiteral("SYRN")),
                                       doctor, QString(), user, extra, QString());
                    }
                } else if (revoked.isEmpty()) {
                    // A walk-in's consultation and the hospital bill of the visit.
                    const QString req = padded(++requestNum, 10), ref = padded(++refNum, 10);
                    // The revoked walk-in gets no charge or bill; others are charged twenty
                    // minutes after admission.
                    const QDateTime posted = adm.addSecs(20 * 60);
                    const Item& fee = item(QStringLiteral("MD"), QStringLiteral("PF02"));
                    chargeLine(p, idNum, req, ref, fee, doctor, QString(), user, posted, QString());
                    // The bill totals what was charged: 500 for the consultation alone, or 650
                    // when an even-numbered walk-in also gets a CBC.
                    double total = fee.rate;
                    if (walkIns % 2 == 0) {
                        const Item& cbc = item(QStringLiteral("LB"), QStringLiteral("CBC"));
                        chargeLine(p, idNum, req, ref, cbc, doctor, QString(), user, posted, QString());
                        total += cbc.rate;
                    }
                    exec("INSERT INTO billing..tbOPDBill (IDNum, Description, Amount, Paid, TransDate) VALUES (?, ?, ?, 1, ?)",
                         {idNum, QStringLiteral("OUT-PATIENT CONSULTATION"), total, clock.at(posted)});
                    lastWalkIn = idNum;
                }
            }
        }
        // Two in-patients (admissions of the hospital, whose ID numbers carry
        // no "B") had examinations charged through the clinic.
        for (int i = 0; i < 2; ++i) {
            // Patients 0 and 3 get the in-patient charges, two and seven days back at 14:30, under
            // admission numbers 0000004521 and 0000004522 with new request numbers.
            const Patient& p = patients[i * 3];
            const QString admission = padded(4521 + i, 10);
            const QDateTime when(today.addDays(-2 - 5 * i), QTime(14, 30));
            const QString req = padded(++requestNum, 10), ref = padded(++refNum, 10);
            chargeLine(p, admission, req, ref, item(QStringLiteral("XR"), QStringLiteral("CXPA")), QStringLiteral("D002"),
                       QString(), QStringLiteral("CLERK1"), when, QString());
            chargeLine(p, admission, req, ref, item(QStringLiteral("HS"), QStringLiteral("ECG")), QStringLiteral("D002"),
                       QString(), QStringLiteral("CLERK1"), when, QString());
        }

        // The latest walk-in has not paid yet, so that visit cannot be revoked.
        if (!lastWalkIn.isEmpty())
            exec("UPDATE billing..tbOPDBill SET Paid = 0 WHERE IDNum = ?", {lastWalkIn});

        // Hospital numbers count from 24000 and makePatients used one per patient, so the HospNum
        // counter ends at 24030.
        setCounter(c, QString::fromLatin1(Counter::HospNum), 24000 + patients.size());
        setCounter(c, QString::fromLatin1(Counter::OPDNum), opd);
        setCounter(c, QString::fromLatin1(Counter::RequestNum), requestNum);
        setCounter(c, QString::fromLatin1(Counter::RefNum), refNum);
    }

    // Writes a patient's master row; n numbers the rows, and the address, house, barangay, phone
    // and SSS fields derive from it, e.g. n = 1 gives 17 MAHOGANY STREET, BARANGAY 2 and
    // addresses()[7], CALAUAN.
    void master(const Patient& p, const QDate& today, const QDateTime& created, const QString& user,
                const QString& idNum, const QString& informant)
    {
        const int n = ++m_masters;
        const auto& addr = addresses()[(n * 7) % addresses().size()];
        const bool company = !p.account.isEmpty();
        exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, HouseStreet, Barangay, ZipCode, "
             "Town, Province, Sex, BirthDate, Age, CivilStatus, TelNum, Employer, EmployerAddress, EmployerTelNum, AccountNum, "
             "WorkStatus, SSSNum, NationalityID, Spouse, Father, Mother, BloodType, LastIDNum, InformantName, "
             "GuarantorName, UserID, DateCreated) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', '', ?, ?, ?, ?, ?, ?, ?, ?)",
             {p.hospNum, p.lastName, p.firstName, p.middleName, QStringLiteral("%1 MAHOGANY STREET").arg(10 + n * 7),
              QStringLiteral("BARANGAY %1").arg(n % 9 + 1), addr[0], QString::fromUtf8(addr[1]), addr[2], p.sex,
              QDateTime(p.birthDate, QTime(0, 0)), QString::number(ageOn(p.birthDate, today)), n % 3 ? "1" : "2",
              QStringLiteral("0918-444-%1").arg(2000 + n), company ? p.company : QString(),
              company ? QStringLiteral("CALAMBA CITY, LAGUNA") : QString(),
              company ? QStringLiteral("(049) 531-2200") : QString(), p.account, p.work,
              QStringLiteral("34-%1-%2").arg(1200000 + n * 7919).arg(n % 10),
              p.lastName + QStringLiteral(", RODRIGO"), p.lastName + QStringLiteral(", CARMELITA"), p.bloodType, idNum,
              informant, company ? p.company : informant, user, created});
    }

    SqliteConnection& c;
    const Encipher& encipher;
    const DemoClock& clock;
    // Counts master rows written; master() increments it before use, so the first row gets n = 1.
    int m_masters = 0;
};

} // namespace

// Stamps the demo at the current moment through the overload below.
void createDemoData(SqliteConnection& conn, const Encipher& encipher)
{
    createDemoData(conn, encipher, QDateTime::currentDateTime());
}

void createDemoData(SqliteConnection& conn, const Encipher& encipher, const QDateTime& madeAt)
{
    // A database that already has its site row keeps its data.
    if (!conn.execute(QStringLiteral("SELECT 1 FROM Patient_Data..tbHospitalInfo LIMIT 1")).isEmpty())
        return;
    // The same clock goes to the writer and to createRegistrationDemoData.
    const DemoClock clock(madeAt);
    // The results the demo saves through the procedures are stamped with
    // the same moment.
    const StampTimeAt stamps(madeAt);
    // The writer runs before createRegistrationDemoData inside the same inTransaction call.
    inTransaction(conn, [&] {
        DemoWriter(conn, encipher, clock).write();
        createRegistrationDemoData(conn, clock);
    });
}

} // namespace hisdb
