/*
 * Holds one physical examination as a value object: every public getter and setter reads or writes
 * one field of the private Values struct, and SearchRecord is the member that reloads that struct
 * from the database through m_conn. The static fromRow turns a found row, together with a starting
 * Values, into a complete new Values, so a search can replace the record by a single assignment of
 * m_values. Setters matter before a search, to place its keys. After a successful search every
 * property, the keys included, carries the row's values, and setting any other property changes
 * only this in-memory copy.
 */
#pragma once
#include <QString>

// Only declared: the class stores just a pointer to a connection, so this header needs no
// definition of Connection.
class Connection;

// A physical examination row found by hospital number and date or by last
// name (spBrvSearchPhyExam, in the connection's default database): identity,
// vital signs, vision and hearing, the normal flag and findings of nineteen
// body systems, the dental chart, laboratory and X-ray results, conclusion
// and signatories. It only reads. Truth values are -1 (true) or 0 (false).
//
// SearchRecord("1") searches by HospNum and Transdate, SearchRecord("2") by
// LastName (set them first); any other type does nothing. The first row
// found replaces every property at once; a search that fails (a database
// error, a missing column, a value that is no truth value, a Null date)
// leaves the record as it was and raises AppError with the number
// kAppErrorBase + 9999, the source "clsSearchRecord:SearchRecord Method" and
// the cause as its description. Each search reads its rows and lets them go,
// so one object serves any number of searches.
class clsPhysicalExam {
public:
    // The connection searched; the current user's when none is given.
    explicit clsPhysicalExam(Connection* connection = nullptr);

    // Reads its keys from the current properties, so they must be set on this object before the
    // call. On success the keys are overwritten too: after a search by LastName, HospNum and
    // Transdate hold the found row's values, and a following search of type "1" uses those unless
    // they are set again. On failure nothing changes, so a caller that catches AppError still sees
    // the keys it set.
    void SearchRecord(const QString& searchType);
    // With Transdate, the key of search type "1"; both are plain text here, and the accessors
    // neither trim nor check what they are given.
    QString HospNum() const { return m_values.HospNum; }
    // Changes only this object; no setter writes anything to the database.
    void setHospNum(const QString& value) { m_values.HospNum = value; }
    // IDNum and ControlNum are filled only by a successful search or by their setters; neither is
    // a key of either search type.
    QString IDNum() const { return m_values.IDNum; }
    void setIDNum(const QString& value) { m_values.IDNum = value; }
    QString ControlNum() const { return m_values.ControlNum; }
    void setControlNum(const QString& value) { m_values.ControlNum = value; }
    // The only key of search type "2". FirstName and MiddleName take no part in it, so of two
    // people sharing a last name, the record holds whichever row the search finds first.
    QString LastName() const { return m_values.LastName; }
    void setLastName(const QString& value) { m_values.LastName = value; }
    QString FirstName() const { return m_values.FirstName; }
    void setFirstName(const QString& value) { m_values.FirstName = value; }
    QString MiddleName() const { return m_values.MiddleName; }
    void setMiddleName(const QString& value) { m_values.MiddleName = value; }
    // Height, Weight, BP, Pulse and Respirate are held as text exactly as stored; a BP reading
    // such as "120/80" stays one string, and no unit or number conversion takes place in these
    // accessors.
    QString Height() const { return m_values.Height; }
    void setHeight(const QString& value) { m_values.Height = value; }
    QString Weight() const { return m_values.Weight; }
    void setWeight(const QString& value) { m_values.Weight = value; }
    QString BP() const { return m_values.BP; }
    void setBP(const QString& value) { m_values.BP = value; }
    QString Pulse() const { return m_values.Pulse; }
    void setPulse(const QString& value) { m_values.Pulse = value; }
    QString Respirate() const { return m_values.Respirate; }
    void setRespirate(const QString& value) { m_values.Respirate = value; }
    // Eight vision values follow as U_ and C_ pairs for FarOD, FarOS, NearOD and NearOS, all text;
    // the setters store whatever string they are given.
    QString U_FarOD() const { return m_values.U_FarOD; }
    void setU_FarOD(const QString& value) { m_values.U_FarOD = value; }
    QString C_FarOD() const { return m_values.C_FarOD; }
    void setC_FarOD(const QString& value) { m_values.C_FarOD = value; }
    QString U_FarOS() const { return m_values.U_FarOS; }
    void setU_FarOS(const QString& value) { m_values.U_FarOS = value; }
    QString C_FarOS() const { return m_values.C_FarOS; }
    void setC_FarOS(const QString& value) { m_values.C_FarOS = value; }
    QString U_NearOD() const { return m_values.U_NearOD; }
    void setU_NearOD(const QString& value) { m_values.U_NearOD = value; }
    QString C_NearOD() const { return m_values.C_NearOD; }
    void setC_NearOD(const QString& value) { m_values.C_NearOD = value; }
    QString U_NearOS() const { return m_values.U_NearOS; }
    void setU_NearOS(const QString& value) { m_values.U_NearOS = value; }
    QString C_NearOS() const { return m_values.C_NearOS; }
    void setC_NearOS(const QString& value) { m_values.C_NearOS = value; }
    // U_CAdeq and C_CDef are truth values in the -1/0 convention, not text. Test them against 0: a
    // true value loaded by a search is -1, so a comparison with 1 is not met by it.
    short U_CAdeq() const { return m_values.U_CAdeq; }
    void setU_CAdeq(short value) { m_values.U_CAdeq = value; }
    short C_CDef() const { return m_values.C_CDef; }
    void setC_CDef(short value) { m_values.C_CDef = value; }
    // The two hearing values are text, unlike the two truth values just before them.
    QString U_HearAD() const { return m_values.U_HearAD; }
    void setU_HearAD(const QString& value) { m_values.U_HearAD = value; }
    QString C_HearAS() const { return m_values.C_HearAS; }
    void setC_HearAS(const QString& value) { m_values.C_HearAS = value; }
    // First of nineteen body-system pairs, Skin through Dental, each a short normal flag (-1 or 0)
    // followed by a Find text holding the findings for that system.
    short Skin() const { return m_values.Skin; }
    void setSkin(short value) { m_values.Skin = value; }
    QString SkinFind() const { return m_values.SkinFind; }
    void setSkinFind(const QString& value) { m_values.SkinFind = value; }
    short Face() const { return m_values.Face; }
    void setFace(short value) { m_values.Face = value; }
    QString FaceFind() const { return m_values.FaceFind; }
    void setFaceFind(const QString& value) { m_values.FaceFind = value; }
    short Eyes() const { return m_values.Eyes; }
    void setEyes(short value) { m_values.Eyes = value; }
    QString EyesFind() const { return m_values.EyesFind; }
    void setEyesFind(const QString& value) { m_values.EyesFind = value; }
    short Ears() const { return m_values.Ears; }
    void setEars(short value) { m_values.Ears = value; }
    QString EarsFind() const { return m_values.EarsFind; }
    void setEarsFind(const QString& value) { m_values.EarsFind = value; }
    short Nose() const { return m_values.Nose; }
    void setNose(short value) { m_values.Nose = value; }
    QString NoseFind() const { return m_values.NoseFind; }
    void setNoseFind(const QString& value) { m_values.NoseFind = value; }
    short Mouth() const { return m_values.Mouth; }
    void setMouth(short value) { m_values.Mouth = value; }
    QString MouthFind() const { return m_values.MouthFind; }
    void setMouthFind(const QString& value) { m_values.MouthFind = value; }
    short Neck() const { return m_values.Neck; }
    void setNeck(short value) { m_values.Neck = value; }
    QString NeckFind() const { return m_values.NeckFind; }
    void setNeckFind(const QString& value) { m_values.NeckFind = value; }
    short Chest() const { return m_values.Chest; }
    void setChest(short value) { m_values.Chest = value; }
    QString ChestFind() const { return m_values.ChestFind; }
    void setChestFind(const QString& value) { m_values.ChestFind = value; }
    short Lungs() const { return m_values.Lungs; }
    void setLungs(short value) { m_values.Lungs = value; }
    QString LungsFind() const { return m_values.LungsFind; }
    void setLungsFind(const QString& value) { m_values.LungsFind = value; }
    short Heart() const { return m_values.Heart; }
    void setHeart(short value) { m_values.Heart = value; }
    QString HeartFind() const { return m_values.HeartFind; }
    void setHeartFind(const QString& value) { m_values.HeartFind = value; }
    short Abdomen() const { return m_values.Abdomen; }
    void setAbdomen(short value) { m_values.Abdomen = value; }
    QString AbdomenFind() const { return m_values.AbdomenFind; }
    void setAbdomenFind(const QString& value) { m_values.AbdomenFind = value; }
    short Liver() const { return m_values.Liver; }
    void setLiver(short value) { m_values.Liver = value; }
    QString LiverFind() const { return m_values.LiverFind; }
    void setLiverFind(const QString& value) { m_values.LiverFind = value; }
    short Spleen() const { return m_values.Spleen; }
    void setSpleen(short value) { m_values.Spleen = value; }
    QString SpleenFind() const { return m_values.SpleenFind; }
    void setSpleenFind(const QString& value) { m_values.SpleenFind = value; }
    short Back() const { return m_values.Back; }
    void setBack(short value) { m_values.Back = value; }
    QString BackFind() const { return m_values.BackFind; }
    void setBackFind(const QString& value) { m_values.BackFind = value; }
    short Anus() const { return m_values.Anus; }
    void setAnus(short value) { m_values.Anus = value; }
    QString AnusFind() const { return m_values.AnusFind; }
    void setAnusFind(const QString& value) { m_values.AnusFind = value; }
    short GU() const { return m_values.GU; }
    void setGU(short value) { m_values.GU = value; }
    QString GUFind() const { return m_values.GUFind; }
    void setGUFind(const QString& value) { m_values.GUFind = value; }
    short Inguinals() const { return m_values.Inguinals; }
    void setInguinals(short value) { m_values.Inguinals = value; }
    QString InguinalsFind() const { return m_values.InguinalsFind; }
    void setInguinalsFind(const QString& value) { m_values.InguinalsFind = value; }
    short Extreme() const { return m_values.Extreme; }
    void setExtreme(short value) { m_values.Extreme = value; }
    QString ExtremeFind() const { return m_values.ExtremeFind; }
    void setExtremeFind(const QString& value) { m_values.ExtremeFind = value; }
    // Dental closes the nineteen pairs; its flag and DentalFind stand apart from the tooth chart
    // that follows, which has no flags of its own.
    short Dental() const { return m_values.Dental; }
    void setDental(short value) { m_values.Dental = value; }
    QString DentalFind() const { return m_values.DentalFind; }
    void setDentalFind(const QString& value) { m_values.DentalFind = value; }
    // The dental chart: thirty-two text slots, Upper and Lower by R and L by 1 to 8, each read and
    // written on its own with no link between slots.
    QString UpperR1() const { return m_values.UpperR1; }
    void setUpperR1(const QString& value) { m_values.UpperR1 = value; }
    QString UpperR2() const { return m_values.UpperR2; }
    void setUpperR2(const QString& value) { m_values.UpperR2 = value; }
    QString UpperR3() const { return m_values.UpperR3; }
    void setUpperR3(const QString& value) { m_values.UpperR3 = value; }
    QString UpperR4() const { return m_values.UpperR4; }
    void setUpperR4(const QString& value) { m_values.UpperR4 = value; }
    QString UpperR5() const { return m_values.UpperR5; }
    void setUpperR5(const QString& value) { m_values.UpperR5 = value; }
    QString UpperR6() const { return m_values.UpperR6; }
    void setUpperR6(const QString& value) { m_values.UpperR6 = value; }
    QString UpperR7() const { return m_values.UpperR7; }
    void setUpperR7(const QString& value) { m_values.UpperR7 = value; }
    QString UpperR8() const { return m_values.UpperR8; }
    void setUpperR8(const QString& value) { m_values.UpperR8 = value; }
    QString UpperL1() const { return m_values.UpperL1; }
    void setUpperL1(const QString& value) { m_values.UpperL1 = value; }
    QString UpperL2() const { return m_values.UpperL2; }
    void setUpperL2(const QString& value) { m_values.UpperL2 = value; }
    QString UpperL3() const { return m_values.UpperL3; }
    void setUpperL3(const QString& value) { m_values.UpperL3 = value; }
    QString UpperL4() const { return m_values.UpperL4; }
    void setUpperL4(const QString& value) { m_values.UpperL4 = value; }
    QString UpperL5() const { return m_values.UpperL5; }
    void setUpperL5(const QString& value) { m_values.UpperL5 = value; }
    QString UpperL6() const { return m_values.UpperL6; }
    void setUpperL6(const QString& value) { m_values.UpperL6 = value; }
    QString UpperL7() const { return m_values.UpperL7; }
    void setUpperL7(const QString& value) { m_values.UpperL7 = value; }
    QString UpperL8() const { return m_values.UpperL8; }
    void setUpperL8(const QString& value) { m_values.UpperL8 = value; }
    QString LowerR1() const { return m_values.LowerR1; }
    void setLowerR1(const QString& value) { m_values.LowerR1 = value; }
    QString LowerR2() const { return m_values.LowerR2; }
    void setLowerR2(const QString& value) { m_values.LowerR2 = value; }
    QString LowerR3() const { return m_values.LowerR3; }
    void setLowerR3(const QString& value) { m_values.LowerR3 = value; }
    QString LowerR4() const { return m_values.LowerR4; }
    void setLowerR4(const QString& value) { m_values.LowerR4 = value; }
    // LowerR6 comes before LowerR5 here and in Values; each accessor names its own field, so the
    // order changes nothing in what is read or written.
    QString LowerR6() const { return m_values.LowerR6; }
    void setLowerR6(const QString& value) { m_values.LowerR6 = value; }
    QString LowerR5() const { return m_values.LowerR5; }
    void setLowerR5(const QString& value) { m_values.LowerR5 = value; }
    QString LowerR7() const { return m_values.LowerR7; }
    void setLowerR7(const QString& value) { m_values.LowerR7 = value; }
    QString LowerR8() const { return m_values.LowerR8; }
    void setLowerR8(const QString& value) { m_values.LowerR8 = value; }
    QString LowerL1() const { return m_values.LowerL1; }
    void setLowerL1(const QString& value) { m_values.LowerL1 = value; }
    QString LowerL2() const { return m_values.LowerL2; }
    void setLowerL2(const QString& value) { m_values.LowerL2 = value; }
    QString LowerL3() const { return m_values.LowerL3; }
    void setLowerL3(const QString& value) { m_values.LowerL3 = value; }
    QString LowerL4() const { return m_values.LowerL4; }
    void setLowerL4(const QString& value) { m_values.LowerL4 = value; }
    QString LowerL5() const { return m_values.LowerL5; }
    void setLowerL5(const QString& value) { m_values.LowerL5 = value; }
    QString LowerL6() const { return m_values.LowerL6; }
    void setLowerL6(const QString& value) { m_values.LowerL6 = value; }
    QString LowerL7() const { return m_values.LowerL7; }
    void setLowerL7(const QString& value) { m_values.LowerL7 = value; }
    QString LowerL8() const { return m_values.LowerL8; }
    void setLowerL8(const QString& value) { m_values.LowerL8 = value; }
    // Others is a single text, separate from the N and F groups that follow it.
    QString Others() const { return m_values.Others; }
    void setOthers(const QString& value) { m_values.Others = value; }
    // NXray, NECG, NCBC, NUrine, NFecalysis and NOther form one group of six texts, and the F
    // group from FXray matches it item for item; the accessors keep the two groups in separate
    // fields and never copy one into the other.
    QString NXray() const { return m_values.NXray; }
    void setNXray(const QString& value) { m_values.NXray = value; }
    QString NECG() const { return m_values.NECG; }
    void setNECG(const QString& value) { m_values.NECG = value; }
    QString NCBC() const { return m_values.NCBC; }
    void setNCBC(const QString& value) { m_values.NCBC = value; }
    QString NUrine() const { return m_values.NUrine; }
    void setNUrine(const QString& value) { m_values.NUrine = value; }
    QString NFecalysis() const { return m_values.NFecalysis; }
    void setNFecalysis(const QString& value) { m_values.NFecalysis = value; }
    QString NOther() const { return m_values.NOther; }
    void setNOther(const QString& value) { m_values.NOther = value; }
    QString FXray() const { return m_values.FXray; }
    void setFXray(const QString& value) { m_values.FXray = value; }
    QString FECG() const { return m_values.FECG; }
    void setFECG(const QString& value) { m_values.FECG = value; }
    QString FCBC() const { return m_values.FCBC; }
    void setFCBC(const QString& value) { m_values.FCBC = value; }
    QString FUrine() const { return m_values.FUrine; }
    void setFUrine(const QString& value) { m_values.FUrine = value; }
    QString FFecalysis() const { return m_values.FFecalysis; }
    void setFFecalysis(const QString& value) { m_values.FFecalysis = value; }
    QString FOther() const { return m_values.FOther; }
    void setFOther(const QString& value) { m_values.FOther = value; }
    // Remarks, Recommend and RecoMemo are three separate texts; nothing here joins, trims or
    // derives one from another.
    QString Remarks() const { return m_values.Remarks; }
    void setRemarks(const QString& value) { m_values.Remarks = value; }
    QString Recommend() const { return m_values.Recommend; }
    void setRecommend(const QString& value) { m_values.Recommend = value; }
    QString RecoMemo() const { return m_values.RecoMemo; }
    void setRecoMemo(const QString& value) { m_values.RecoMemo = value; }
    // Transdate is text, not a date type: a caller setting the key for search type "1" supplies it
    // as a string.
    QString Transdate() const { return m_values.Transdate; }
    void setTransdate(const QString& value) { m_values.Transdate = value; }
    // Examiner, DeptHead and SW are the signatories' values; DocName, HeadName and CompName below
    // are further separate texts, and no accessor derives one value from another.
    QString Examiner() const { return m_values.Examiner; }
    void setExaminer(const QString& value) { m_values.Examiner = value; }
    QString DeptHead() const { return m_values.DeptHead; }
    void setDeptHead(const QString& value) { m_values.DeptHead = value; }
    QString SW() const { return m_values.SW; }
    void setSW(const QString& value) { m_values.SW = value; }
    QString PRemarks() const { return m_values.PRemarks; }
    void setPRemarks(const QString& value) { m_values.PRemarks = value; }
    QString DocName() const { return m_values.DocName; }
    void setDocName(const QString& value) { m_values.DocName = value; }
    QString HeadName() const { return m_values.HeadName; }
    void setHeadName(const QString& value) { m_values.HeadName = value; }
    QString CompName() const { return m_values.CompName; }
    void setCompName(const QString& value) { m_values.CompName = value; }

private:
    // Every property lives in this one struct, so the whole record can be built apart, copied and
    // put in place by a single assignment, which lets a search replace the record all at once.
    struct Values {
        QString HospNum;
        QString IDNum;
        QString ControlNum;
        QString LastName;
        QString FirstName;
        QString MiddleName;
        QString Height;
        QString Weight;
        QString BP;
        QString Pulse;
        QString Respirate;
        QString U_FarOD;
        QString C_FarOD;
        QString U_FarOS;
        QString C_FarOS;
        QString U_NearOD;
        QString C_NearOD;
        QString U_NearOS;
        QString C_NearOS;
        // These two flags and the nineteen body-system flags start at 0, false in the -1/0
        // convention, and every text starts empty, so a new object reads as an all-false, blank
        // record until a search succeeds.
        short U_CAdeq = 0;
        short C_CDef = 0;
        QString U_HearAD;
        QString C_HearAS;
        short Skin = 0;
        QString SkinFind;
        short Face = 0;
        QString FaceFind;
        short Eyes = 0;
        QString EyesFind;
        short Ears = 0;
        QString EarsFind;
        short Nose = 0;
        QString NoseFind;
        short Mouth = 0;
        QString MouthFind;
        short Neck = 0;
        QString NeckFind;
        short Chest = 0;
        QString ChestFind;
        short Lungs = 0;
        QString LungsFind;
        short Heart = 0;
        QString HeartFind;
        short Abdomen = 0;
        QString AbdomenFind;
        short Liver = 0;
        QString LiverFind;
        short Spleen = 0;
        QString SpleenFind;
        short Back = 0;
        QString BackFind;
        short Anus = 0;
        QString AnusFind;
        short GU = 0;
        QString GUFind;
        short Inguinals = 0;
        QString InguinalsFind;
        short Extreme = 0;
        QString ExtremeFind;
        short Dental = 0;
        QString DentalFind;
        QString UpperR1;
        QString UpperR2;
        QString UpperR3;
        QString UpperR4;
        QString UpperR5;
        QString UpperR6;
        QString UpperR7;
        QString UpperR8;
        QString UpperL1;
        QString UpperL2;
        QString UpperL3;
        QString UpperL4;
        QString UpperL5;
        QString UpperL6;
        QString UpperL7;
        QString UpperL8;
        QString LowerR1;
        QString LowerR2;
        QString LowerR3;
        QString LowerR4;
        QString LowerR6;
        QString LowerR5;
        QString LowerR7;
        QString LowerR8;
        QString LowerL1;
        QString LowerL2;
        QString LowerL3;
        QString LowerL4;
        QString LowerL5;
        QString LowerL6;
        QString LowerL7;
        QString LowerL8;
        QString Others;
        QString NXray;
        QString NECG;
        QString NCBC;
        QString NUrine;
        QString NFecalysis;
        QString NOther;
        QString FXray;
        QString FECG;
        QString FCBC;
        QString FUrine;
        QString FFecalysis;
        QString FOther;
        QString Remarks;
        QString Recommend;
        QString RecoMemo;
        QString Transdate;
        QString Examiner;
        QString DeptHead;
        QString SW;
        QString PRemarks;
        QString DocName;
        QString HeadName;
        QString CompName;
    };
    // Builds a full Values from one row, beginning from start, and returns it; being static, it
    // cannot touch m_values, which leaves the assignment to the caller. The class-key before
    // Recordset declares that type in passing, so this header needs no include for it.
    static Values fromRow(const class Recordset& row, const Values& start);

    // The connection the searches run on, set by the constructor; no accessor exposes or replaces
    // it.
    Connection* m_conn;
    // The one store behind every getter and setter above.
    Values m_values;
};
