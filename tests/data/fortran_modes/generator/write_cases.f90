! Reads cases from standard input, one a line: "K BITS FORMAT", K the kind of the real (4 or 8),
! BITS its bits in hexadecimal, FORMAT the run-time format. Writes each case's records to
! standard output, then a line "@@ <iostat>" (and the message where iostat is not 0).
program write_cases
  implicit none
  character(len=512) :: line, fmt
  character(len=256) :: msg
  integer :: kind, ios, stat, space1, space2
  integer(4) :: bits4
  integer(8) :: bits8
  real(4) :: x4
  real(8) :: x8
  do
    read (*, '(a)', iostat=ios) line
    if (ios /= 0) exit
    read (line(1:1), '(i1)') kind
    space1 = 2
    space2 = index(line(3:), ' ') + 2
    fmt = line(space2 + 1:)
    msg = ''
    if (kind == 4) then
      read (line(space1 + 1:space2 - 1), '(z8)') bits4
      x4 = transfer(bits4, x4)
      write (*, fmt, iostat=stat, iomsg=msg) x4
    else
      read (line(space1 + 1:space2 - 1), '(z16)') bits8
      x8 = transfer(bits8, x8)
      write (*, fmt, iostat=stat, iomsg=msg) x8
    end if
    if (stat /= 0) then
      write (*, '(a)') ''
      write (*, '(a,i0,1x,a)') '@@ ', stat, trim(msg)
    else
      write (*, '(a)') '@@ 0'
    end if
  end do
end program write_cases
