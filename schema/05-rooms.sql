-- The room card's field table: which room column stands in which card slot, under which
-- caption and input mode. The first-run enrolment writes its default rows. The rooms
-- module completes the room tables beside it.

CREATE TABLE SYS_ROOM_FIELD_TABLE (
  FIELD_NAME VARCHAR(30) NOT NULL,
  FIELD_DISPLAY_NAME VARCHAR(20),
  FIELD_TYPE VARCHAR(10),
  FIELD_WIDTH INTEGER,
  FIELD_DISPLAY_WIDTH INTEGER,
  FIELD_FIND_TYPE VARCHAR(10),
  FIELD_ORDER_TYPE VARCHAR(10),
  FIELD_ORDER INTEGER,
  PRIMARY KEY (FIELD_NAME)
);
CREATE INDEX SYS_ROOM_FIELD_TABLE_ORDER ON SYS_ROOM_FIELD_TABLE (FIELD_ORDER);
