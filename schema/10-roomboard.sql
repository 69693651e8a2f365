-- The room status board: each user's layout of the board's cells.

CREATE TABLE SYS_ROOM_PICTURE_TABLE (
  USE_ID VARCHAR(16) NOT NULL,
  COL_COUNT INTEGER,
  COL_WIDTH INTEGER,
  PRIMARY KEY (USE_ID)
);
