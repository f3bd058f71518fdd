! Reads cases from standard input, two lines each: "K FORMAT", K the kind of the real (4 or 8)
! and FORMAT the run-time format ("*" for list-directed, "*C" for list-directed under
! decimal='comma'), then the record. Reads one real from the record as an internal file and
! writes "<iostat> <bits in hexadecimal>".
program read_cases
  implicit none
  character(len=512) :: line, fmt
  character(len=:), allocatable :: record
  integer :: kind, ios, stat
  real(4) :: x4
  real(8) :: x8
  do
    read (*, '(a)', iostat=ios) line
    if (ios /= 0) exit
    read (line(1:1), '(i1)') kind
    fmt = line(3:)
    read (*, '(a)', iostat=ios) line
    if (ios /= 0) exit
    record = line(1:len_trim(line))
    if (len(record) > 0) then
      if (record(len(record):len(record)) == '|') record = record(1:len(record) - 1)
    end if
    x4 = 0
    x8 = 0
    if (kind == 4) then
      if (trim(fmt) == '*') then
        read (record, *, iostat=stat) x4
      else if (trim(fmt) == '*C') then
        read (record, *, iostat=stat, decimal='comma') x4
      else
        read (record, fmt, iostat=stat) x4
      end if
      write (*, '(i0,1x,z8.8)') stat, transfer(x4, 0_4)
    else
      if (trim(fmt) == '*') then
        read (record, *, iostat=stat) x8
      else if (trim(fmt) == '*C') then
        read (record, *, iostat=stat, decimal='comma') x8
      else
        read (record, fmt, iostat=stat) x8
      end if
      write (*, '(i0,1x,z16.16)') stat, transfer(x8, 0_8)
    end if
  end do
end program read_cases
